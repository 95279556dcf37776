// The layout file "kortex.dat" held open for the whole run: its records are
// taken front to back, a system's record when the system starts.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "common/layout_file.hpp"

namespace korb {

class LayoutSource {
public:
    // Starts reading the whole text of the file from its first line.
    void open(const std::string& text) { start(std::make_unique<std::istringstream>(text)); }
    // Starts reading an open file from where it stands, a record at a time.
    void open_stream(std::unique_ptr<std::istream> file) { start(std::move(file)); }
    kor::LayoutFileReader& reader() {
        if (!reader_) open("");
        return *reader_;
    }

private:
    void start(std::unique_ptr<std::istream> text) {
        text_ = std::move(text);
        reader_ = std::make_unique<kor::LayoutFileReader>(*text_);
    }
    std::unique_ptr<std::istream> text_;
    std::unique_ptr<kor::LayoutFileReader> reader_;
};

}  // namespace korb
