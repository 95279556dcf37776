// The loop over the input blocks and, inside each, over its bars.
#pragma once

namespace korb {

struct KorbState;
class ResultStream;

// The middle-line pitch level of a staff with this clef letter (35 treble ... 23 bass).
int middle_line_of_clef(char letter);

// Staff iv starts a block: one voice, no notes, its middle line from its clef.
void staff_reset(KorbState& st, int iv);

// Moves bar ibar's notes of every voice to the front of the note tables.
void move_bar_to_front(KorbState& st, int ibar);

// The hard space after a bar whose last notes carry a user space at the bar end.
void trailing_space(KorbState& st);

// A key change written inside the bar (after its first note) is the key from here on.
void follow_key_change(KorbState& st);

// Reads and writes every block until the input ends.
void run_blocks(KorbState& st, ResultStream& result);

}  // namespace korb
