#include "first-pass/bar_count.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"

#include <cmath>
#include <string>

namespace kora {

namespace {

// Digits of a printed bar number: int(log10(n + 0.1) + 1), at least 1. In
// single precision that is the plain count of digits below 99998, where the
// logarithm stays far enough from a whole number; above, the formula decides.
int digit_count(int n) {
    if (n < 1) return n == 0 ? 1 : 1 + digit_count(-n);
    if (n < 99998) return n < 10 ? 1 : n < 100 ? 2 : n < 1000 ? 3 : n < 10000 ? 4 : 5;
    return static_cast<int>(std::log10(static_cast<float>(n) + 0.1f) + 1.0f);
}

void write_piece(BarCount& bars, std::string_view text) {
    if (bars.progress != nullptr) return bars.progress->piece(text);
    *kor::console().out << text;
    kor::console().out->flush();
}

void new_line(BarCount& bars) {
    if (bars.progress != nullptr) return bars.progress->new_line();
    kor::console().line("");
}

}  // namespace

void print_bar_number(BarCount& bars, int n) {
    const int d = digit_count(n);
    if (bars.iprogcol + d > 74) {
        new_line(bars);
        bars.iprogcol = d + 5;
    } else {
        bars.iprogcol += d + 5;
    }
    std::string piece = "  Bar";   // short enough to need no allocation
    kor::append_iw(piece, n, d);
    write_piece(bars, piece);
}

void print_multibar_rest(BarCount& bars, int first, int last) {
    kor::console().line("");
    kor::console().line("Multibar rest, bars" + kor::iw(first, 4) + "-" + kor::iw(last, 4));
    // The message has ended its own line, so counting restarts at its left edge.
    bars.iprogcol = 0;
}

}  // namespace kora
