/*
 * Builds the TeX text of one accidental: an optional sideways offset group around the sign's macro
 * and its pitch, which can move the caller's octave state.
 */
#include "second-pass/notation/accidental.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/state/note_records.hpp"

namespace korb {
namespace {

const char* accidental_name(int code) {
    // The mask drops the big bit, so code 9 gives the same name as 1.
    switch (kor::only(code, accword::accidental | accword::doubled)) {
        case 1: return "fl";
        case 2: return "sh";
        case 3: return "na";
        case 5: return "dfl";
        case 6: return "dsh";
        default: return nullptr;
    }
}

}  // namespace

std::string accidental_text(int x, int vfield, bool leftshift, int code, int lev, int ncmid,
                            int& octave) {
    // The empty field is cleared before the note's own shift is taken off: with both, x ends at
    // -20, not -84.
    if (x == -64) x = 0;
    if (leftshift) x -= 20;
    std::string text;
    if (x != 0) {
        text = x < 0 ? "\\loffset{" : "\\roffset{";
        float shift = static_cast<float>(x < 0 ? -x : x) * 0.05f;
        text += kor::fw(shift, shift < 1.0f ? 3 : 4, 2) + "}{\\";
    } else {
        text = "\\";
    }
    if (has(code, accword::big)) text += "big";
    if (const char* name = accidental_name(code)) {
        text += name;
    } else {
        kor::console().line("bad accidental: " + kor::iw(code, code > 9 ? 2 : 1));
    }
    // A vfield of 34 raises the sign two levels, 30 lowers it two.
    if (vfield != 0) lev += vfield - 32;
    text += note_pitch(lev, ncmid, octave);
    if (x != 0) text += "}";
    return text;
}

}  // namespace korb
