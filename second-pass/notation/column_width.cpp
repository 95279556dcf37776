#include "second-pass/notation/column_width.hpp"

#include <cmath>

#include "second-pass/state/score_state.hpp"

namespace korb {

float column_width(const ScoreState& sc, float d) {
    return sc.spacefac * std::pow(std::sqrt(d / 2.0f), 1.0f - sc.spacexp);
}

}  // namespace korb
