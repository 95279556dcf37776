// Figured-bass figures under the first voice: the figure text of each entry
// as stacked digits, accidentals and continuation lines, moved to its time.
#pragma once

namespace korb {

struct KorbState;

// At the block's first bar the figure pointer goes back to the first figure.
void start_bar_figures(KorbState& st, int ibar);

// Figure `ifig`, offset x columns before the column it is written in;
// then the pointer moves on (the last one ends the block's figures).
void write_figure(KorbState& st, float x);

// Voice 1's figures whose time in the bar lies before `until` (at most the
// voice time, or the segment's end after the voice's last note), each offset
// from the voice time vtime by whole or part columns of `step` units.
void figures_before(KorbState& st, int ivx, int vtime, int until, int step);

// Voice 1's figures at exactly the voice time.
void figures_at(KorbState& st, int ivx, int vtime);

}  // namespace korb
