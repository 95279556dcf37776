// The natural width of a column of notes under the current system's spacing law.
#pragma once

namespace korb {

struct ScoreState;

// `colwidth`: natural width of one column of d duration units in the current
// system, `spacefac` x (sqrt(d / 2))^(1 - `spacexp`).
float column_width(const ScoreState& sc, float d);

}  // namespace korb
