#include "common/progress_console.hpp"

#include <streambuf>

#include "common/console.hpp"

namespace kor {

// Passes the console's text on; the first character after an open progress
// line ends that line unless it is itself the line end. An empty line thus
// just ends the progress line.
class ProgressConsole::LineKeeper : public std::streambuf {
public:
    explicit LineKeeper(std::streambuf* dest) : dest_(dest) {}

    // Bar numbers come thousands a second: they are handed on unflushed, and
    // the console shows them as each progress line ends (or any message comes).
    void piece(std::string_view text) {
        dest_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        open_ = true;
    }

    void end_line() {
        close_before(' ');
        dest_->pubsync();
    }

protected:
    int overflow(int c) override {
        if (c == traits_type::eof()) return traits_type::not_eof(c);
        close_before(static_cast<char>(c));
        return dest_->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n > 0) close_before(s[0]);
        return dest_->sputn(s, n);
    }
    int sync() override { return dest_->pubsync(); }

private:
    void close_before(char c) {
        if (!open_) return;
        open_ = false;
        if (c != '\n') dest_->sputc('\n');
    }
    std::streambuf* dest_;
    bool open_ = false;
};

ProgressConsole::ProgressConsole() : saved_(console().out) {
    keeper_ = std::make_unique<LineKeeper>(saved_->rdbuf());
    out_ = std::make_unique<std::ostream>(keeper_.get());
    console().out = out_.get();
}

ProgressConsole::~ProgressConsole() {
    out_->flush();
    console().out = saved_;
}

void ProgressConsole::piece(std::string_view text) { keeper_->piece(text); }

// The console's own stream holds nothing back (its buffer is the keeper), so
// the line end and the numbers before it go out in one write.
void ProgressConsole::end_line() { keeper_->end_line(); }

}  // namespace kor
