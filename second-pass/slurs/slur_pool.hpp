// The nine TeX slur numbers 0 to 8, shared by every slur, tie and grace slur
// open at one time. A new slur takes the highest number still free.
#pragma once

namespace korb {

struct SlurState;

constexpr int allslurs = 511;   // slurmask with all nine numbers in use

// The highest free number of the pool: int(log2(511 - slurmask)), the logarithm
// taken as ln(x) / 0.69315 + 0.001 in single precision. The pool must not be full.
int highest_free_slur(int slurmask);

// Takes the highest free number for a slur or tie start and marks it in use.
// A full pool prints "You defined the tenth slur, one too many!" (plain stop).
int take_slur_number(SlurState& sl);

// Gives number n back to the pool when its slur ends.
void release_slur_number(SlurState& sl, int n);

}  // namespace korb
