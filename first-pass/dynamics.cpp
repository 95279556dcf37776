// Dynamic marks ("D" and the mark, with optional vertical and horizontal offsets).
#include <string>
#include <string_view>

#include "first-pass/marks.hpp"

namespace kora {

namespace {

// The marks known, four characters each, blank-padded.
constexpr std::string_view dynamic_table = "ppppppp pp  p   mp  mf  f   fp  sf  ff  fff ffff";

bool known_dynamic(std::string mark) {
    mark.resize(4, ' ');
    for (std::size_t at = 0; at + 4 <= dynamic_table.size(); at += 4)
        if (dynamic_table.substr(at, 4) == mark) return true;
    return false;
}

// The horizontal offset after its sign, in tenths of a notehead width.
void horizontal_offset(SymbolCursor& cur) {
    if (!one_of(cur.next(), ".0123456789")) cur.fail("Expected number here for horizontal offset!");
    const float value = cur.number();
    if (value * 10.0f + 0.1f >= 64.0f)
        cur.fail_at("Horizontal offset for dynamic mark must be (-6.3,6.3)!", cur.col() - 1);
    if (cur.ch != ' ') cur.fail("There should be a blank here!");
}

// The vertical offset after its sign, then the end or a horizontal offset.
void offsets(SymbolCursor& cur) {
    if (!is_digit(cur.next())) cur.fail("Expected integer here for vertical offset!");
    const float value = cur.number();
    if (value + 0.1f >= 32.0f) cur.fail_at("Vertical offset for dynamic mark must be (-31,31)!", cur.col() - 1);
    if (cur.ch == ' ') return;
    if (cur.ch != '+' && cur.ch != '-') cur.fail("Expected \"+\", \"-\", or blank here!");
    horizontal_offset(cur);
}

}  // namespace

void dynamic_mark(SymbolCursor& cur) {
    // The first character after "D" always belongs to the mark.
    std::string mark(1, cur.next());
    if (mark[0] != ' ') {
        while (!one_of(cur.next(), "-+ ")) mark += cur.ch;
    }
    if (mark[0] == ' ' || mark.size() > 4) cur.fail("Wrong length for dynamic mark!");
    if (!known_dynamic(mark)) cur.fail("Illegal dynamic mark!");
    if (cur.ch != ' ') offsets(cur);
}

}  // namespace kora
