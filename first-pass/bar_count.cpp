#include "first-pass/bar_count.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"

#include <cmath>
#include <streambuf>

namespace kora {

namespace {

// Digits of a printed bar number: int(log10(n + 0.1) + 1), at least 1.
int digit_count(int n) {
    if (n < 1) return n == 0 ? 1 : 1 + digit_count(-n);
    return static_cast<int>(std::log10(static_cast<float>(n) + 0.1f) + 1.0f);
}

void write_piece(BarCount& bars, std::string_view text) {
    if (bars.progress != nullptr) return bars.progress->piece(text);
    *kor::console().out << text;
    kor::console().out->flush();
}

}  // namespace

// Passes the console's text on; the first character after an open progress
// line ends that line unless it is itself the line end.
class ProgressConsole::LineKeeper : public std::streambuf {
public:
    explicit LineKeeper(std::streambuf* dest) : dest_(dest) {}

    void piece(std::string_view text) {
        dest_->sputn(text.data(), static_cast<std::streamsize>(text.size()));
        dest_->pubsync();
        open_ = true;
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

ProgressConsole::ProgressConsole() : saved_(kor::console().out) {
    keeper_ = std::make_unique<LineKeeper>(saved_->rdbuf());
    out_ = std::make_unique<std::ostream>(keeper_.get());
    kor::console().out = out_.get();
}

ProgressConsole::~ProgressConsole() {
    out_->flush();
    kor::console().out = saved_;
}

void ProgressConsole::piece(std::string_view text) {
    out_->flush();
    keeper_->piece(text);
}

void print_bar_number(BarCount& bars, int n) {
    const int d = digit_count(n);
    if (bars.iprogcol + d > 74) {
        kor::console().line("");
        bars.iprogcol = d + 5;
    } else {
        bars.iprogcol += d + 5;
    }
    write_piece(bars, "  Bar" + kor::iw(n, d));
}

void print_multibar_rest(BarCount& bars, int first, int last) {
    kor::console().line("");
    kor::console().line("Multibar rest, bars" + kor::iw(first, 4) + "-" + kor::iw(last, 4));
    bars.iprogcol = 0;
}

}  // namespace kora
