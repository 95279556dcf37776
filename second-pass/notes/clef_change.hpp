// A clef change inside a bar: the staff's new clef for musixtex and the clef
// sign drawn at the note.
#pragma once
#include <string>

namespace korb {

struct KorbState;

// The clef code of a clef letter: "0".."6" stay, t s m a n r b give 0..6.
int clef_code(char letter);

// `wsclef`: staff iv takes clef code c; writes the "\setclef" line of the
// instrument that holds the staff. A staff of no instrument prints an empty
// line and "Should not be here in wsclef!" and stops with "Return code 1".
void write_clef_change(KorbState& st, int iv, int c);

// The clef sign at the note: "\korclef" c n.
std::string clef_macro(int c);

// The points a clef sign is moved left to make room: one decimal, 3 columns
// below 9.95, else 4.
std::string clef_offset_points(float off);

}  // namespace korb
