// The order in which a musician plays the bars: a repeated section twice (or as
// often as its endings ask), each ending on the passes its text names.
#pragma once

#include <string>
#include <vector>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

// The passes an ending's text names ("1", "2", "1.2", "1-3" gives 1 and 3); none: every pass.
std::vector<int> volta_passes(const std::string& text);

// Indexes into bars, in playing order.
std::vector<int> play_order(const std::vector<SoundingBar>& bars);

}  // namespace korb::midi
