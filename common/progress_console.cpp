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

    // Bar numbers come thousands a second: they and the ends of their lines
    // are handed on unflushed. A terminal still shows each progress line as it
    // ends (standard output is line-buffered there); a file or a pipe gets them
    // in blocks, and any message flushes what came before it.
    void piece(std::string_view text) {
        dest_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        open_ = true;
    }

    void end_line() { close_before(' '); }

    // A line end as a console line writes it: it ends the open progress line,
    // or is an empty line when none is open.
    void new_line() {
        close_before('\n');
        dest_->sputc('\n');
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

void ProgressConsole::end_line() { keeper_->end_line(); }

void ProgressConsole::new_line() { keeper_->new_line(); }

}  // namespace kor
