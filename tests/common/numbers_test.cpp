/*
 * Checks two float-to-int conversions against one table: ordinary values, then huge, infinite and
 * not-a-number ones, which must end at plus or minus 1000000000.
 */
#include "common/numbers.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Numbers, CountsAndNearestIntegersNeverLeaveTheRangeOfAnInt) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case { float value; int count; int nearest; };
    // The count of -2.0 is -1, while nearest rounds halves away from zero. Not-a-number gives the
    // positive limit.
    const Case cases[] = {
        {3.0f, 3, 3},       {2.95f, 3, 3},     {-2.0f, -1, -2},   {1.5f, 1, 2},   {-1.5f, -1, -2},
        {4.0e16f, 1000000000, 1000000000},     {-4.0e16f, -1000000000, -1000000000},
        {inf, 1000000000, 1000000000},         {-inf, -1000000000, -1000000000},
        {nan, 1000000000, 1000000000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kor::intof(c.value), c.count) << c.value;
        EXPECT_EQ(kor::nearest(c.value), c.nearest) << c.value;
    }
}

}  // namespace
