// Line and page layout of the first pass: measuring each bar as it is finished,
// and at the end cutting the bars into systems and the systems into pages.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "common/layout_file.hpp"
#include "first-pass/layout_input.hpp"
#include "first-pass/score_header.hpp"

namespace kora {

// The notes of one voice in a bar: their durations in units, in order. Xtuplet
// members before the last have duration 0; the last carries the whole group.
using VoiceDurations = std::span<const int>;

// Measures bar `ibar` (its `ibarcnt`): natural width W, class mask and step
// list. `voices` holds the bar's notes of every voice, staves in order, each
// staff's first voice then its second; `barlen` is the current bar length.
// Bars are measured in order: ibar is lay.nbars + 1.
void measurebar(LayoutInput& lay, int ibar, const std::vector<VoiceDurations>& voices, int barlen);

// Everything the layout writes: the page records and the three records of
// each system, with the constants and sizes before them. Called once at the
// end of the input with the final header values (`npages`, `nsyst` already
// settled, `key_at_start` the key the music starts in) and the figure flag;
// prints "cannot meet min. space rqmt" for each system too full.
kor::LayoutFile layout(const LayoutInput& lay, const HeaderValues& hdr, const std::string& basename,
                       int figflag);

// Creates "kortex.dat" with the layout (replacing an older one), then "kortex.fig"
// with the figure flag, each whole or not at all. Only called after the whole
// input was read.
void write_layout_files(const kor::LayoutFile& file, int figflag);

// Removes an older "kortex.dat" and "kortex.fig" at the start of a run, so that
// a run that stops on an error leaves no layout that korb could take for its own.
void remove_layout_files();

}  // namespace kora
