// The order in which a musician plays the bars: a repeated section twice (or as
// often as its endings ask), each ending on the passes its text names.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

// The passes an ending's text names ("1", "2", "1.2", "1-3" gives 1 and 3); none: every pass.
std::vector<int> volta_passes(const std::string& text);

// Indexes into bars, in playing order.
std::vector<int> play_order(const SoundingBars& bars);

// The playing order found bar by bar while the score is still being heard: a bar is
// given only once the bars it depends on are settled, so the order is the same as
// play_order's over the whole score.
class PlayOrder {
public:
    // The next bar to play, into bar; false when it is not yet known. bars[0 .. settled)
    // no longer change; complete: no bars come after them (settled is then bars.size()).
    bool next(const SoundingBars& bars, int settled, bool complete, int& bar);
    // The first bar a repeat can still send the player back to.
    int section() const { return section_; }
    // The first bar still to be looked at before a repeat sends the player back.
    int position() const { return at_; }

private:
    bool step_past(const SoundingBars& bars, int settled, bool complete);

    // Per bar with a right repeat, from the open section on: times it sent the player back.
    std::map<int, int> sent_back_;
    std::size_t played_ = 0;       // bars given so far
    int at_ = 0;                   // the bar being played, or the next one
    int section_ = 0;              // where the open repeated section starts
    int pass_ = 1;
    bool playing_ = false;         // bar at_ was given; its repeat is still to be followed
    int ending_start_ = -1;        // an ending skipped on this pass, its end not yet found
    int ending_looked_ = 0;        // and the first bar not yet looked at for its end
};

}  // namespace korb::midi
