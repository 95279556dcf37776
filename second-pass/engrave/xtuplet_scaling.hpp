// Xtuplets that begin a segment get a natural width of their own: the voices
// with the xtuplet and the voices beside it are stretched or squeezed by a
// note-spacing factor ("\multnoteskip") so that both end together.
#pragma once

namespace korb {

struct KorbState;

// At the start of segment s, before its pre-scan: sets each voice's `notefac`,
// `xtvoice` and `xtn`, the start mode and the count `xtscale` of segments the
// scaling still covers.
void xtuplet_scaling(KorbState& st, int s);

// In an xtuplet segment that another voice enters during the xtuplet, a voice
// without the xtuplet starts with "\sk".
bool skips_into_xtuplet(const KorbState& st, int ivx);

}  // namespace korb
