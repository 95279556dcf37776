// Forced beams: "[" opens one beam over the notes that follow, "]" closes it.
#include "common/console.hpp"
#include "common/numbers.hpp"
#include "first-pass/marks.hpp"

namespace kora {

namespace {

// Digits without a sign meant a height in old sources; they no longer do.
[[noreturn]] void unsigned_beam_height(SymbolCursor& cur) {
    cur.warn_at("After \"[\", digits must now be preceeded by \"+\" or \"-\"!", cur.col());
    kor::console().line("You will have to edit older sources to meet this rqmt,");
    kor::console().line("but it was needed to allow 2-digit height adjustments.");
    kor::console().line("Sorry for the inconvenience.  --The Management");
    kor::error_stop();
}

// A signed height (first number) or slope (second) adjustment; korb keeps each
// in a field of 0 to 63 that holds it + 30. A third number is a 2-bit option.
void beam_adjustment(SymbolCursor& cur, char sign, int nth) {
    const float value = cur.number_back();
    const int v = kor::intof(value) * (sign == '-' ? -1 : 1);
    if (nth <= 2 && (v < -30 || v > 33))
        cur.fail("Forced beam height or slope must be in the range (-30,33)!");
}

}  // namespace

void forced_beam_start(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    if (blk.beam_open) cur.fail("Started forced beam while another was open!");
    int numbers = 0;
    for (;;) {
        const char c = cur.next();
        if (c == ' ') break;
        if (one_of(c, "uljh")) continue;
        if (c == '+' || c == '-') {
            if (!(is_digit(cur.next()) || cur.ch == '.')) cur.fail("Illegal character after [!");
            beam_adjustment(cur, c, ++numbers);
        } else if (c == 'm') {
            if (!one_of(cur.next(), "1234")) cur.fail("Forced multiplicity for a beam must be 1, 2, 3, or 4!");
        } else if (is_digit(c)) {
            unsigned_beam_height(cur);
        } else {
            cur.fail("Illegal character after [!");
        }
    }
    blk.beam_open = true;
}

void forced_beam_stop(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    const char c = cur.next();
    if (c == '[') {
        // The beam ends and a new one starts at once: it stays open.
        if (!blk.beam_open) cur.fail("\"][\" can only go in forced beam!");
        return;
    }
    if (c != ' ' && c != 'j') cur.fail("\"]\" must be followed by blank, \"j\", or \"[\"!");
    if (!blk.beam_open) cur.fail("Forced beam stop with no corresponding start!");
    blk.beam_open = false;
}

}  // namespace kora
