// Figured-bass figures: a figure stands after the note it sounds with; "x"
// starts a floating figure placed between notes.
#include "first-pass/marks.hpp"

#include "common/durations.hpp"

namespace kora {

namespace {

void skip_to_blank(SymbolCursor& cur) {
    while (cur.next() != ' ') {
    }
}

void mark_figures(KoraState& ks) {
    if (ks.blk.figures_on) ks.blk.figflag = 1;
}

}  // namespace

void figure(SymbolCursor& cur) {
    const BlockState& blk = cur.ks.blk;
    // After a pickup bar the line's time starts again at 0, a bar already done.
    if (blk.voice[blk.ivx].itsofar == 0 && blk.nbars == 0)
        cur.fail("Cannot put figure before first note in block!");
    if (cur.ch == 'x') {
        // korb places the figure a count of note lengths after the note: "x3" + "8".
        for (int k = 1; k <= 4; ++k) {
            const char c = cur.next();
            if (c == ' ') cur.fail_at("Cannot have a blank here in floating figure!", cur.col() - 1);
            if (k == 1 && !is_digit(c)) cur.fail("There must be a digit here!");
            if (k == 2 && kor::units_of_code(c) == 0) cur.fail("You entered an invalid note value");
        }
    }
    mark_figures(cur.ks);
    skip_to_blank(cur);
}

void xtuplet_figure(SymbolCursor& cur) {
    for (;;) {
        const char c = cur.next();
        if (c == ' ') break;
        if (!(is_digit(c) || one_of(c, "#-n_"))) cur.fail("Illegal character in figure in xtuplet!");
    }
    if (cur.ks.blk.ivx == 1) mark_figures(cur.ks);
}

}  // namespace kora
