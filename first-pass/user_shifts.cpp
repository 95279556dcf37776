// User-defined shifts ("X"): extra space in the bar, or a shift of one note
// ("P", "B") or of a group of notes (":" to start and to end).
#include "first-pass/marks.hpp"

namespace kora {

namespace {

struct ShiftSymbol {
    bool p = false, b = false, s = false, colon = false;
    bool has_number = false;
    float value = 0.0f;    // in points once the symbol is read
};

// A letter of the symbol, each at most once.
void shift_letter(SymbolCursor& cur, bool& seen, bool in_xtuplet) {
    if (in_xtuplet && (cur.ch == 'S' || cur.ch == ':')) cur.fail("Not allowed in xtuplet!");
    if (seen) cur.fail("Only one allowed per symbol!");
    seen = true;
}

// The shift's number, from its first character or its sign: notehead widths,
// or points with "p" right after it.
void shift_number(SymbolCursor& cur, ShiftSymbol& x) {
    if (x.has_number) cur.fail("Only one allowed per symbol!");
    float sign = 1.0f;
    if (cur.ch == '+' || cur.ch == '-') {
        sign = cur.ch == '-' ? -1.0f : 1.0f;
        if (!one_of(cur.next(), ".0123456789")) cur.fail("Expected a number here!");
    }
    x.value = sign * cur.number();
    x.has_number = true;
    if (cur.ch != 'p') {
        x.value *= static_cast<float>(cur.ks.hdr.musicpts) * 0.3f;   // the notehead width
        cur.back();
    }
}

// At the blank: start or end a group shift, or add space to the bar being read.
void apply_shift(SymbolCursor& cur, const ShiftSymbol& x) {
    BlockState& blk = cur.ks.blk;
    if ((x.p && x.b) || (x.s && x.colon)) cur.fail("Cannot have both \"P\" and \"B\" or \"S\" and \":\"!");
    if (!x.has_number && !x.colon) cur.fail("Must have either a number or a colon in \"X\" symbol!");
    if (x.colon && x.has_number) {
        if (blk.shift_on) cur.fail("Started a group shift without stopping prior one!");
        blk.shift_on = true;
        blk.shift_at_barend = false;
    } else if (x.colon) {
        if (!blk.shift_on) cur.fail("Ended a group shift without starting one!");
        blk.shift_on = false;
        blk.shift_at_barend = false;
    } else if (!x.p && !x.b) {
        cur.ks.lay.bar_at(cur.ks.bars.ibarcnt + blk.nbars + 1).extrapts += x.value;
    }
}

}  // namespace

void user_shift(SymbolCursor& cur, bool in_xtuplet) {
    ShiftSymbol x;
    for (;;) {
        const char c = cur.next();
        if (c == ' ') break;
        if (c == 'P') {
            shift_letter(cur, x.p, in_xtuplet);
        } else if (c == 'B') {
            shift_letter(cur, x.b, in_xtuplet);
        } else if (c == 'S') {
            shift_letter(cur, x.s, in_xtuplet);
        } else if (c == ':') {
            shift_letter(cur, x.colon, in_xtuplet);
        } else if (c == '+' || c == '-' || c == '.' || is_digit(c)) {
            shift_number(cur, x);
        } else {
            cur.fail("Not allowed in \"X\" symbol!");
        }
    }
    apply_shift(cur, x);
}

}  // namespace kora
