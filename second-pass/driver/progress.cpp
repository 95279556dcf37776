#include "second-pass/driver/progress.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

namespace {

// The width of a bar number on the progress line: its digit count plus one.
int progress_width(int n) {
    if (n < 0) return digit_count(n) + 1;
    // Adding 0.5 keeps the logarithm defined for 0 and clear of exact powers of ten: 9 gives 2, 10
    // gives 3.
    return static_cast<int>(std::log10(static_cast<float>(n) + 0.5f) + 2.0f);
}

}  // namespace

void end_progress_line(ScoreState& sc) {
    if (sc.progress != nullptr) sc.progress->end_line();
}

void show_bar(ScoreState& sc, int n) {
    const int d = progress_width(n);
    if (sc.progresscol + d >= 75) {
        end_progress_line(sc);
        sc.progresscol = d + 5;
    } else {
        sc.progresscol += d + 5;
    }
    std::string piece = "  Bar";   // appended to, not inserted before: no move of the digits
    piece += kor::iw(n, d);
    if (sc.progress != nullptr) {
        sc.progress->piece(piece);
    } else {
        *kor::console().out << piece;
        kor::console().out->flush();
    }
}

void show_multibar_rest(ScoreState& sc, int first, int last) {
    end_progress_line(sc);
    kor::console().line("Multibar rest, bars" + kor::iw(first, 4) + "-" + kor::iw(last, 4));
    sc.progresscol = 0;
}

std::string bar_count_comment(int n) {
    int digits = 1;
    if (n > 0) digits = std::max(1, static_cast<int>(std::log10(static_cast<float>(n) + 0.001f)) + 1);
    if (n < 0) digits = digit_count(n);
    std::string text;
    text.reserve(24);   // one allocation for the comment of any bar number
    text += "% Bar count";
    text += kor::iw(n, digits + 1);
    return text;
}

}  // namespace korb
