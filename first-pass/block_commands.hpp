// Block-level commands inside a line of music: page and line size, header and
// title lines, meter, clef and key changes, transposition, repeats, voltas,
// page numbering, spacing options and forced line, page and movement breaks.
#pragma once

namespace kora {

struct KoraState;

// True for the first characters the symbol checker hands to block_command:
// "l", "h", "w", "m", "C", "R", "V", "B", "P", "W", "T", "A", "K", "S", "L", "F".
bool is_block_command(char first);

// Checks one block-level command whose first character has just been read
// (the column stands on it), records what the layout needs and returns with the
// column on the last character the command read. Errors stop the run.
void block_command(KoraState& st, char first);

}  // namespace kora
