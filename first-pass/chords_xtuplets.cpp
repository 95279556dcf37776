#include "first-pass/chords_xtuplets.hpp"

#include "common/numbers.hpp"
#include "first-pass/marks.hpp"
#include "first-pass/note_symbol.hpp"

namespace kora {

namespace {

// After "n" in an xtuplet: "f" letters and up to two signed numbers.
void xtuplet_number_options(SymbolCursor& cur) {
    int numbers = 0;
    for (;;) {
        const char c = cur.next();
        if (c == ' ') return;
        if (c == 'f') continue;
        if (c != '+' && c != '-') cur.fail("Illegal character after \"n\" in xtup!");
        if (numbers == 2) cur.fail("Only 2 numbers are allowed after \"n\" in xtup!");
        if (!one_of(cur.next(), "0123456789.")) cur.fail("This character should be a digit or \".\"!");
        const float value = cur.number();
        // The sign is not part of value, so the limits hold in both directions: in "n+3-0.5" the 3
        // is held against 15.1 and the 0.5 against 1.51.
        if (value > (numbers == 0 ? 15.1f : 1.51f)) cur.fail("Number after \"n\" in xtup is out of range!");
        numbers += 1;
        // The character that ended the number may be the next sign, "f" or the closing blank;
        // without this step the loop would miss it.
        cur.back();
    }
}

// A member note: pitch letter, then octaves, accidentals and their shifts.
void member_options(SymbolCursor& cur) {
    for (;;) {
        const char c = cur.next();
        if (c == ' ') return;
        if (one_of(c, "sfn2345678ul")) continue;
        if (c == '+' || c == '-') {
            // An octave shift, unless a shift number follows.
            if (is_digit(cur.ahead())) {
                cur.next();
                cur.number_back();
            }
            continue;
        }
        if ((c == '<' || c == '>') && (is_digit(cur.ahead()) || cur.ahead() == '.')) {
            cur.next();
            cur.number_back();
            continue;
        }
        cur.fail("Illegal option on xtuplet note!");
    }
}

}  // namespace

// The first digit cannot be 0, so the count returned lies between 1 and 99.
int xtuplet_options(SymbolCursor& cur) {
    if (!one_of(cur.next(), "123456789")) cur.fail("First char after \"x\" in xtuplet must be \"1\"-\"9\"!");
    const float count = cur.number();
    if (count > 99.0f) cur.fail("Xtuplet cannot have more than 99 notes!");
    if (cur.ch != ' ' && cur.ch != 'n') cur.fail("Only legal characters here are \" \" or \"n\"!");
    if (cur.ch == 'n') xtuplet_number_options(cur);
    return kor::intof(count);
}

void xtuplet_members(SymbolCursor& cur, int count, int duration, bool first_is_rest) {
    finish_note(cur, count <= 1 ? duration : 0, first_is_rest);
    int read = 1;   // notes of the xtuplet read so far
    while (read < count) {
        const char c = cur.next_nonblank();
        if (one_of(c, "abcdefgr")) {
            cur.ks.blk.clef_last = false;
            cur.ks.blk.grace_waiting = false;
            count_note(cur);
            member_options(cur);
            read += 1;
            finish_note(cur, read == count ? duration : 0, c == 'r');
        } else if (c == 'o') {
            ornament(cur, true);
        } else if (one_of(c, "st()")) {
            slur_symbol(cur, true);
        } else if (c == 'x') {
            cur.fail("No floating figures in xtuplets!");
        } else if (is_digit(c) || one_of(c, "#-n_")) {
            if (read > 1) cur.fail("Figure in xtup only allowed on 1st note!");
            xtuplet_figure(cur);
        } else if (c == '\\') {
            literal_tex(cur);
        } else if (c == 'X') {
            user_shift(cur, true);
        } else if (c == 'z') {
            chord_note(cur);   // checked as anywhere else: the second pass reads its shifts
        } else if (c == 'M') {
            cur.fail("Macros not yet allowed in xtuplets!");
        } else {
            cur.fail("In xtup, this character is not allowed!");
        }
    }
}

namespace {

// The most a chord note's shift can be and still fit its field in the second
// pass: dots in tenths + 64 in 7 bits, accidentals as for a main note.
struct ShiftLimit {
    float most;
    const char* message;
};
constexpr ShiftLimit chord_dot_limit{6.34f, "Chord note dot shift must be less than 6.4!"};
constexpr ShiftLimit accidental_vertical_limit{30.5f, "Vertical accidental shift must be less than 31!"};
constexpr ShiftLimit accidental_horizontal_limit{3.15f, "Horizontal accidental shift must be less than 3.15!"};

void check_chord_shift(SymbolCursor& cur, float value, const ShiftLimit& limit) {
    if (value > limit.most) cur.fail_at(limit.message, cur.col() - 1);
}

// "+" or "-" in a chord note (the sign just read): an octave shift, or a shift
// number (of the accidental or dot before it), possibly with a second one.
void chord_sign(SymbolCursor& cur) {
    const int sign_col = cur.col();
    const char before_sign = cur.before();
    const char c = cur.next();
    if (!one_of(c, "1234567890.")) {
        cur.back();   // an octave shift
        return;
    }
    if (c == '.' && !is_digit(cur.ahead())) {
        cur.next();
        cur.fail("\".\" here must be followed by a digit!");
    }
    if (!one_of(before_sign, "sfnd")) {
        // A lone digit after the sign: an octave shift, then the octave digit.
        if (is_digit(c) && !is_digit(cur.ahead()) && cur.ahead() != '.') {
            cur.ks.src.icol = sign_col;
            return;
        }
        cur.fail("Number after +/- must follow \"d,s,f,n\"!");
    }
    const bool dot = before_sign == 'd';
    const float first = cur.number();
    check_chord_shift(cur, first, dot ? chord_dot_limit : accidental_vertical_limit);
    if (cur.ch == '+' || cur.ch == '-') {
        const char d = cur.next();
        const bool starts = is_digit(d) || (d == '.' && is_digit(cur.ahead()));
        if (!starts) {
            if (d == '.') cur.next();
            cur.fail("Expected a number here!");
        }
        check_chord_shift(cur, cur.number(), dot ? chord_dot_limit : accidental_horizontal_limit);
    }
    cur.back();
}

}  // namespace

void chord_note(SymbolCursor& cur) {
    const char pitch = cur.next();
    if (pitch == ' ') cur.fail("Illegal character in chord note!");
    for (;;) {
        const char c = cur.next();
        if (c == ' ') {
            if (!one_of(pitch, "abcdefg")) cur.fail("Illegal character in chord note!");
            return;
        }
        if (one_of(c, "nfsdre12345678")) continue;
        if (c == '<' || c == '>') {
            if (!one_of(cur.before(), "fsn"))
                cur.fail_at("Must have \"f,s,n\" before \"<\" or \">\"!", cur.col() - 1);
            if (!one_of(cur.next(), "1234567890."))
                cur.fail("Expected a number to start here for accidental shift!");
            check_chord_shift(cur, cur.number(), accidental_horizontal_limit);
            cur.back();
            continue;
        }
        if (c == '+' || c == '-') {
            chord_sign(cur);
            continue;
        }
        cur.fail_at("Illegal character in chord note!", cur.col() - 1);
    }
}

}  // namespace kora
