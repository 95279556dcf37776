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
    void open(const std::string& text) {
        text_ = std::make_unique<std::istringstream>(text);
        reader_ = std::make_unique<kor::LayoutFileReader>(*text_);
    }
    kor::LayoutFileReader& reader() {
        if (!reader_) open("");
        return *reader_;
    }

private:
    std::unique_ptr<std::istringstream> text_;
    std::unique_ptr<kor::LayoutFileReader> reader_;
};

}  // namespace korb
