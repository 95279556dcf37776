// Building the time grid of a bar (state/bar_grid_state.hpp) and the names of
// the note groups its segments become.
#pragma once
#include <string_view>

namespace korb {

struct KorbState;

// The note-group macro index for a time step: int(2 ln(step) / 0.69315 + 1.3).
int segmacro_of_step(int step);

// The name (without the backslash) of note-group macro 1 .. 15, "notss" to "NOTEZ".
std::string_view notegroup_name(int index);

// Builds the grid of bar ibar (1-based within the block) from the note records,
// whose notes of the bar stand at the front of the tables; sets `nlast` from the
// block's bar ends and writes each note's event index into nflag1::event.
// An xtuplet that ends off the grid prints "Should not BEEE here!" (plain stop).
void build_bar_grid(KorbState& st, int ibar);

}  // namespace korb
