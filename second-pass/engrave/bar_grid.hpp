// The time grid of one bar: events, segments, steps and note-group macros.
#pragma once

namespace korb {

struct BarGrid {
};

}  // namespace korb
