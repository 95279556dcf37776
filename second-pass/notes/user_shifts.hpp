// Shifts the user asked for with "X" (":" or "S"): the notes that follow move
// right or left by a number of points, and move back after the note.
#pragma once

#include <string>

namespace korb {

struct KorbState;

// The shift of voice ivx: before the note it takes the voice's next shift
// entry; after the note it undoes that same entry.
void write_user_shift(KorbState& st, int ivx, bool before);

// The shift as written: one decimal, "\off{1.3pt}".
std::string user_shift_text(float v);

}  // namespace korb
