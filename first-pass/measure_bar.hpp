// Measuring one finished bar: the time steps of all its voices together, the
// natural width they need and the durations the system's spacing must serve.
#pragma once

#include <vector>

#include "first-pass/layout_input.hpp"

namespace kora {

// Duration class of a time step of d units: 1 for a 64th, 9 for a quarter, 13
// for a whole note; dotted values fall in between (24 -> 10).
int duration_class(float d);

// Horizontal weight of one time step of d units: sqrt(d / 2).
float step_weight(float d);

// Adds count to the pair of length d, keeping the list sorted by length; two
// lengths closer than 0.001 are the same pair.
void add_step(std::vector<StepPair>& pairs, float d, int count);

}  // namespace kora
