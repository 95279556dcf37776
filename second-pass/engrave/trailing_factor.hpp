// The room a voice's last note needs before the bar line, in noteheads: a
// flag, a dot or a right-shifted chord note stands out past the last column.
#pragma once

namespace korb {

struct KorbState;

// After the bar's last segment, for voice ivx on staff iv: sets `trail(ivx)`
// and raises the bar's trailing flag when it is positive.
void trailing_factor(KorbState& st, int iv, int ivx);

}  // namespace korb
