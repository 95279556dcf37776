// Slurs and ties: "s", "(" and ")" for slurs, "t" for ties, with an optional
// identifier, letters for direction and placement, a height and shifts.
#include "first-pass/marks.hpp"

namespace kora {

namespace {

bool is_slur_id(char c) { return is_digit(c) || (c >= 'A' && c <= 'Z'); }

// A height or shift number after its sign; "first" tells which it is.
void slur_number(SymbolCursor& cur, bool first, bool in_xtuplet) {
    if (!(is_digit(cur.next()) || cur.ch == '.')) cur.fail("Illegal character in slur symbol!");
    const float value = cur.number();
    if (first) {
        if (value + 0.5f >= 16.0f) cur.fail("Magnitude of slur height adjustment cannot exceed 15!");
    } else if (value > 6.3f) {
        cur.fail_at(in_xtuplet ? "Slur horiz shift must be in the range (-6.3,6.3)!"
                               : "Slur horiz shift must be in range (-6.3,6.3)!",
                    cur.col() - 1);
    }
    cur.back();
}

// The printed number of the bar of the note the symbol belongs to: the note
// before it, which may have ended the previous bar, or the next one for "(".
int bar_of_slur_note(const KoraState& ks, char symbol) {
    const BlockState& blk = ks.blk;
    const VoiceLine& v = blk.voice[blk.ivx];
    const bool note_ended_a_bar = blk.nbars > 0 && v.nnl > 0 && v.nib[blk.nbars] == v.nnl;
    return bar_being_read(ks) - (symbol != '(' && note_ended_a_bar ? 1 : 0);
}

// Pairs the symbol with the open slurs, by its staff, voice and identifier.
void note_slur_or_tie(SymbolCursor& cur, bool tie) {
    KoraState& ks = cur.ks;
    const int id = tie ? tie_code : is_slur_id(cur.ahead()) ? cur.ahead() : no_identifier;
    const int staffvoice = ks.blk.ivx == ks.blk.iv ? 1 : 2;
    slur_or_tie_read(ks.slurs, {ks.blk.iv, staffvoice, id, bar_of_slur_note(ks, cur.ch), ks.src.linenum});
}

}  // namespace

void slur_symbol(SymbolCursor& cur, bool in_xtuplet) {
    const bool tie = cur.ch == 't';
    note_slur_or_tie(cur, tie);
    if (is_slur_id(cur.ahead())) cur.next();
    int numbers = 0;
    for (;;) {
        const char c = cur.next();
        if (c == ' ') return;
        if (one_of(c, "udltb")) continue;
        if (is_slur_id(c)) {
            cur.fail(in_xtuplet ? "Slur ID must be 2nd character in slur symbol!"
                                : "Slur ID must be second character in slur symbol!");
        }
        if (c != '+' && c != '-') cur.fail("Illegal character in slur symbol!");
        if (tie && !in_xtuplet) cur.fail("\"+|-\" for slur height only allowed in \"s\"-slurs!");
        slur_number(cur, numbers == 0, in_xtuplet);
        numbers += 1;
    }
}

}  // namespace kora
