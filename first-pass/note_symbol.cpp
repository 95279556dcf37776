#include "first-pass/note_symbol.hpp"

#include <string>

#include "common/console.hpp"
#include "common/durations.hpp"
#include "common/fields.hpp"
#include "first-pass/chords_xtuplets.hpp"
#include "first-pass/note_modifiers.hpp"

namespace kora {

void invalid_length_code(char code) {
    kor::console().line("");
    kor::console().line("You entered an invalid note-length value:" + kor::free_int(code - '0'));
    kor::error_stop();
}

namespace {

VoiceLine& line_of(SymbolCursor& cur) { return cur.ks.blk.voice[cur.ks.blk.ivx]; }

// The bar length in force; a meter that gives none stops the run.
int bar_length(SymbolCursor& cur) {
    const int len = cur.ks.blk.lenbar_now;
    if (len <= 0) cur.fail("The meter gives bars of no length!");
    return len;
}

// The line's time has reached a bar line.
void end_bar(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    VoiceLine& v = line_of(cur);
    if (blk.nbars + 1 > max_bars) cur.fail("Cannot have more than 15 bars in an input block!");
    const HeaderValues& hdr = cur.ks.hdr;
    const bool pickup_bar = blk.first_block && hdr.pickuplen > 0 && blk.nbars == 0;
    if (pickup_bar && v.itsofar != hdr.pickuplen) cur.fail("Pickup bar length disagrees with mtrnum0!");
    blk.nbars += 1;
    v.nib[blk.nbars] = v.nnl;
    if (pickup_bar) {
        // From here on the bars are whole.
        blk.lenbar_now = hdr.lenbar;
        v.itsofar = 0;
    }
    if (blk.shift_on) blk.shift_at_barend = true;
}

// The sticky code of a rest that fills a bar: the largest plain value within it.
char fullbar_code(int len) {
    int units = kor::largest_power_of_two(len);
    if (units > kor::durbreve) units = kor::durbreve;
    return kor::code_of_units(units);
}

// A bare "r" right after a rest of this line that lasted the whole bar.
bool repeats_fullbar_rest(SymbolCursor& cur) {
    const VoiceLine& v = line_of(cur);
    const int prev = v.nnl - 1;
    return cur.ahead() == ' ' && prev >= 1 && v.isrest[prev] && v.nodur[prev] == cur.ks.blk.lenbar_now;
}

// "rm" and the number of bars: the rest that stands for several whole bars.
void multibar_rest(SymbolCursor& cur, NoteOptions& n) {
    BlockState& blk = cur.ks.blk;
    if (blk.ivx != 1) cur.fail("Cannot have multibar rest if nv>1!");
    if (line_of(cur).itsofar % bar_length(cur) != 0) cur.fail("Multibar rest must start at beginning of bar!");
    if (blk.mrest_bar != 0) cur.fail("Only one multibar rest allowed per block!");
    int bars = 0;
    while (is_digit(cur.next())) {
        bars = bars * 10 + (cur.ch - '0');
        if (bars > 9999) cur.fail("Illegal character after \"rm\"!");
    }
    // A blank ends the count; a rest of no bars cannot be shown.
    if (cur.ch != ' ' || bars == 0) cur.fail("Illegal character after \"rm\"!");
    n.multibar = true;
    blk.mrest_bar = blk.nbars + 1;
    blk.mrest_len = bars;
}

// Options of a note up to the blank that ends it (or a "." or "," of a pair).
void read_options(SymbolCursor& cur, NoteOptions& n) {
    for (;;) {
        const char c = cur.next();
        if (c == ' ') return;
        if (is_digit(c)) {
            note_digit(cur, n);
        } else if (c == 'd') {
            note_dots(cur, n);
        } else if (c == '+' || c == '-') {
            note_sign(cur, n);
        } else if (c == '<' || c == '>') {
            accidental_shift(cur);
        } else if (one_of(c, "fsnulare")) {
            // accidentals, stem and placement letters: nothing more to check
        } else if (c == 'x') {
            n.xtup = xtuplet_options(cur);
            return;
        } else if (c == 'p') {
            if (!n.rest) cur.fail("The option \"p\" only works with \"r\" (rest)!");
            n.fullbar = true;
        } else if (c == 'b') {
            if (!n.rest) cur.fail("You entered \"b\"; I expected \"rb\"!");
            if (n.ndigits == 2) cur.warn_at("You entered \"r\" & \"b\" with two numbers!", cur.col());
        } else if (c == 'm' && n.rest) {
            multibar_rest(cur, n);
            return;
        } else if (c == 'o') {
            if (!n.rest) cur.fail("\"o\" option only legal for rest, not note!");
        } else if ((c == '.' || c == ',') && n.pair != 2 && n.pair != 4) {
            n.pair = c == '.' ? 1 : 3;
            return;
        } else {
            cur.fail_with_code("Illegal character!");
        }
    }
}

// The note's duration in units, from its options and the sticky code.
int duration_of(SymbolCursor& cur, const NoteOptions& n, int previous) {
    BlockState& blk = cur.ks.blk;
    if (n.pair == 2) return previous / 3;
    if (n.pair == 4) return previous / 2;
    if (n.multibar) return bar_length(cur);
    if (n.fullbar) {
        blk.lastcode = fullbar_code(bar_length(cur));
        return blk.lenbar_now;
    }
    if (n.code != 0) blk.lastcode = n.code;
    int units = code_units(blk.lastcode);
    if (n.dot) units = kor::dotted(units);
    if (n.pair == 1) return 3 * units / 2;
    if (n.pair == 3) return units;
    return n.ddot ? units * 7 / 6 : units;
}

// Reads one note from its options on and records it; returns its duration.
int one_note(SymbolCursor& cur, char pitch, NoteOptions& n, int previous) {
    BlockState& blk = cur.ks.blk;
    blk.clef_last = false;
    blk.grace_waiting = false;
    if (blk.shift_at_barend && blk.shift_on) cur.fail("Bar ended with user-defined shift still on!");
    n.rest = pitch == 'r';
    count_note(cur);
    if (n.rest && n.pair == 0 && repeats_fullbar_rest(cur)) n.fullbar = true;
    read_options(cur, n);
    const int duration = duration_of(cur, n, previous);
    if (n.xtup > 0) {
        xtuplet_members(cur, n.xtup, duration, n.rest);
    } else {
        finish_note(cur, duration, n.rest);
    }
    return duration;
}

}  // namespace

void count_note(SymbolCursor& cur) {
    VoiceLine& v = line_of(cur);
    if (v.nnl + 1 > max_notes) cur.fail(">200 notes in line of music. Use smaller blocks!");
    v.nnl += 1;
}

void finish_note(SymbolCursor& cur, int duration, bool rest) {
    VoiceLine& v = line_of(cur);
    const int n = v.nnl;
    v.nodur[n] = duration;
    v.isrest[n] = rest;
    // Only an xtuplet's last note (after notes of no duration) may be long in a beam.
    if (cur.ks.blk.beam_open && duration >= kor::dur4 && !(n > 1 && v.nodur[n - 1] == 0))
        cur.fail("Unbeamable thing in forced beam!");
    if (duration == 0) return;
    // A note may end on a bar line but never pass one: the bar line inside it
    // would be counted by no line, and the block's bars would no longer agree.
    // (The pickup bar has its own check when it ends.)
    const int len = bar_length(cur);
    const BlockState& blk = cur.ks.blk;
    const bool pickup_bar = blk.first_block && cur.ks.hdr.pickuplen > 0 && blk.nbars == 0;
    const int into_bar = v.itsofar % len;   // time of the bar already filled
    if (!pickup_bar && into_bar + duration > len) cur.fail("Note or rest crosses a bar line!");
    v.itsofar += duration;
    // Past the pickup a note of some length ends the bar just when it fills it.
    const bool bar_filled = pickup_bar ? v.itsofar % len == 0 : into_bar + duration == len;
    if (bar_filled) end_bar(cur);
}

void note_symbol(SymbolCursor& cur, char pitch) {
    NoteOptions first;
    const int duration = one_note(cur, pitch, first, 0);
    if (first.pair != 1 && first.pair != 3) return;
    // The partner follows the "." or ",", or the one blank after it.
    char partner = cur.next();
    if (partner == ' ') partner = cur.next();
    if (cur.ks.src.eof) cur.next_nonblank();   // stops: the input ends inside the pair
    if (!one_of(partner, "abcdefgr")) cur.fail_with_code("Illegal character!");
    NoteOptions second;
    second.pair = first.pair + 1;
    second.ndigits = 1;   // its first digit is the octave
    one_note(cur, partner, second, duration);
}

}  // namespace kora
