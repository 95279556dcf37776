// Header values, layout-file values and the per-system and per-page state of the second pass.
#pragma once

namespace korb {

struct ScoreState {
};

}  // namespace korb
