// The middle line of a staff at a note: the clef in force there decides
// which pitch level sits on the staff's middle line (35 treble ... 23 bass).
#pragma once

namespace korb {

struct KorbState;

// `ncmid`: middle-line level of staff iv at note ip of voice ivx of the bar
// being engraved (the note's event time must already be in the grid). The clef
// at the block start holds until the first clef change of the block.
int middle_line_level(const KorbState& st, int iv, int ivx, int ip);

// `ncmid_at`: the same at a block time (duration units from the start of the block).
int middle_line_at(const KorbState& st, int iv, int blocktime);

}  // namespace korb
