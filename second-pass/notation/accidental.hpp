// The accidental before a note or chord note, with its user offsets and the
// big form.
#pragma once
#include <string>

namespace korb {

// x: the horizontal shift field minus 64, in twentieths of a notehead (-64, a
// field of 0, means no shift). vfield: the vertical shift field (0 none, else
// levels + 32). leftshift: the note itself is shifted left ("e"), so the sign
// moves one notehead (20) further. code: 1 flat, 2 sharp, 3 natural, +4
// doubled, +8 written big. An unknown code prints "bad accidental: " and the
// code, and the sign is written without a name.
std::string accidental_text(int x, int vfield, bool leftshift, int code, int lev, int ncmid,
                            int& octave);

}  // namespace korb
