/*
 * Rounds base-2 logarithms down, serving small counts from a table.
 */
#include "second-pass/notation/binary_log.hpp"

#include <cmath>

#include "second-pass/notation/count_table.hpp"

namespace korb {

namespace {

// The divisor is slightly above ln 2, so 8 gives just under 3 until 0.001 is added.
int by_natural_log(int n) { return static_cast<int>(std::log(static_cast<float>(n)) / 0.69315f + 0.001f); }

}  // namespace

int binary_log(int n) { return from_count_table<by_natural_log, 512>(n); }

}  // namespace korb
