#include "first-pass/note_modifiers.hpp"

#include "common/console.hpp"
#include "first-pass/note_symbol.hpp"

namespace kora {

void octave_warning(SymbolCursor& cur) {
    kor::console().line("");
    kor::console().line("*********WARNING*********");
    cur.warn_at("Before version 1.2, +/- was ignored if octave was", cur.col());
    kor::console().line("explicitly specified.  May need to edit old editions");
}

void note_digit(SymbolCursor& cur, NoteOptions& n) {
    n.ndigits += 1;
    if (n.ndigits == 1) {
        code_units(cur.ch);   // stops on a code that names no length
        n.code = cur.ch;
        return;
    }
    if (n.ndigits > 2) cur.fail(">2 digits in note symbol!");
    if (n.rest) cur.fail("Only one digit allowed after rest symbol \"r\"!");
    if (n.octave_shift) octave_warning(cur);
}

namespace {

// The octave shift of a "+" or "-" that is no shift number.
void octave_shift(SymbolCursor& cur, NoteOptions& n) {
    n.octave_shift = true;
    if (n.has_octave_digit()) octave_warning(cur);
}

// "+v+h" or "+v-h" after an accidental: vertical then horizontal shift. False
// (with the column back on the sign) when no second sign follows the first number.
bool two_number_shift(SymbolCursor& cur) {
    const int sign_col = cur.col();
    cur.next();
    const float vertical = cur.number();
    if (cur.ch != '+' && cur.ch != '-') {
        cur.ks.src.icol = sign_col;
        return false;
    }
    if (vertical > 30.5f) cur.fail_at("Vertical accidental shift must be less than 31!", cur.col() - 1);
    if (!one_of(cur.next(), "1234567890.")) cur.fail("Expected 2nd number of 2-number accidental shift)!");
    const float horizontal = cur.number();
    if (horizontal > 3.15f) cur.fail("Horizontal accidental shift must be less than 3.15!");
    cur.back();
    return true;
}

}  // namespace

void note_sign(SymbolCursor& cur, NoteOptions& n) {
    if (n.rest) {
        // A rest moves up or down by the number after the sign.
        if (is_digit(cur.ahead()) || cur.ahead() == '.') {
            cur.next();
            cur.number_back();
        } else {
            n.octave_shift = true;
        }
        return;
    }
    if (one_of(cur.before(), "fsn") && is_digit(cur.ahead()) && two_number_shift(cur)) return;
    octave_shift(cur, n);
}

void accidental_shift(SymbolCursor& cur) {
    if (!one_of(cur.before(), "fsn"))
        cur.fail_at("Expected \"f\", \"s\", or \"n\" before \"<\" or \">\"!", cur.col() - 1);
    if (!one_of(cur.next(), "123456789.0")) cur.fail("Expected number after </> (accidental shift)!");
    const float shift = cur.number();
    if (shift > 3.15f) cur.fail_at("Horizontal accidental shift must be less than 3.15!", cur.col() - 1);
    cur.back();
}

namespace {

// One number of a dot shift, whose first character (a digit, "." or a minus)
// is the current one. False when a minus is followed by no number.
bool dot_shift_number(SymbolCursor& cur) {
    if (cur.ch == '-' && !(is_digit(cur.next()) || cur.ch == '.')) return false;
    cur.number();
    return true;
}

}  // namespace

void note_dots(SymbolCursor& cur, NoteOptions& n) {
    n.dot = true;
    if (cur.ahead() == 'd') {
        cur.next();
        n.ddot = true;
    }
    if (cur.ahead() != '+' && cur.ahead() != '-') return;
    const int before_sign = cur.col();
    cur.next();
    // Without a number after it, the sign is an octave shift, read next.
    if (!one_of(cur.next(), "0123456789-.") || !dot_shift_number(cur)) {
        cur.ks.src.icol = before_sign;
        return;
    }
    if (cur.ch == '+' || cur.ch == '-') {
        if (!one_of(cur.next(), "0123456789-.") || !dot_shift_number(cur))
            cur.fail("Expected number after 2nd +/- (shift dot)!");
    }
    cur.back();
}

}  // namespace kora
