// Xtuplets that are not inside a forced beam get a beam of their own.
#pragma once

namespace korb {

struct KorbState;

// The grid builder calls these while merging a bar: an xtuplet of voice ivx opens
// at bar time t (first_event: it is the voice's first event of the bar), and later
// closes on its last note of duration dur. barstart is the bar's start in block time.
void xtuplet_beam_opens(KorbState& st, int ivx, int barstart, int t, bool first_event);
void xtuplet_beam_closes(KorbState& st, int ivx, int dur);

}  // namespace korb
