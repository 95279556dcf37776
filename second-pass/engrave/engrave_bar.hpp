// Writes one bar of the score as TeX: one note group per segment of the bar's
// time grid, every staff and voice in it, and the deferred lines at the bar's end.
#pragma once
#include <string>

#include "second-pass/notation/voice_staff.hpp"

namespace korb {

struct KorbState;

// `makeabar`: called once per bar, after build_bar_grid and the beam grouping.
// ibar is the bar's number within the block (1-based); lastbar tells that it
// is the block's last bar. A bar that opened a system (st.score.isys moved on
// since the last bar) puts a header text at the bar-number height.
void engrave_bar(KorbState& st, int ibar, bool lastbar);

// The separator after staff iv: "|" inside an instrument, "&" after its last staff.
std::string staff_separator(const KorbState& st, int iv);

// The lines written at the end of the bar, after its last note group: grace
// groups of kind "W", the multibar rest or the centred whole-bar rests.
void end_of_bar(KorbState& st, int ibar, bool lastbar);

}  // namespace korb
