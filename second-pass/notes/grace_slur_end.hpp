// The end, on the main note, of the slur that starts on the grace group before it.
#pragma once

namespace korb {

struct KorbState;

// "\tslur" (or "\ts" with a small shift, when the note's stem points down
// below an up group), the slur number `slurnum` and the note's pitch.
void write_grace_slur_end(KorbState& st, bool stemup, bool graceup, int slurnum, int level, int ncm);

}  // namespace korb
