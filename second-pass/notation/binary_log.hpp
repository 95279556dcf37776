// The number of halvings in a count (log base 2, whole part), as beam lines
// and slur numbers take it.
#pragma once

namespace korb {

// log2(n) rounded down, taken through the natural log with a small allowance
// so that exact powers of two come out whole. Counts up to 512 come from a
// table worked out once with the same sum.
int binary_log(int n);

}  // namespace korb
