// The layout's bars and steps kept in a scratch file: every item comes back
// as it went in, in order and back and forth across the blocks, and bars once
// measured are final.
#include "first-pass/spilled_list.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "first-pass/layout_input.hpp"

namespace kora {
namespace {

constexpr std::int64_t block = SpilledList<int>::block_items;

TEST(SpilledList, ItemsComeBackFromFileAndTail) {
    SpilledList<StepPair> list;
    const std::int64_t n = 3 * block + 7;   // three blocks in the file, seven in memory
    for (std::int64_t i = 0; i < n; ++i) list.push_back(StepPair{static_cast<float>(i) / 4, static_cast<int>(i)});
    ASSERT_EQ(list.size(), n);
    for (std::int64_t i = 0; i < n; ++i) ASSERT_EQ(list[i].count, i) << i;
    for (std::int64_t i = n - 1; i >= 0; i -= 97) {
        ASSERT_EQ(list[i].count, i) << i;
        ASSERT_EQ(list[i].d, static_cast<float>(i) / 4) << i;
    }
    // Back and forth over a block boundary, as the cutting reads a system.
    for (std::int64_t i : {block - 1, block, 2 * block + 3, block - 2, 3 * block + 6, std::int64_t{0}})
        EXPECT_EQ(list[i].count, i) << i;
}

TEST(SpilledList, MeasuredBarsAreFinalAndAheadBarsKeepTheirMarks) {
    LayoutInput lay;
    lay.bar_at(2).extrapts = 5.0f;
    for (int b = 0; b < 2 * block + 1; ++b) lay.add_measured(static_cast<float>(b), b, {StepPair{16, b}});
    EXPECT_EQ(lay.nbars, 2 * block + 1);
    EXPECT_FLOAT_EQ(lay.bar(2).extrapts, 5.0f);
    EXPECT_FLOAT_EQ(lay.bar(2).width, 1.0f);
    EXPECT_EQ(lay.bar(block + 1).classmask, block);
    EXPECT_EQ(lay.steps_of(2 * block + 1)[0].count, 2 * block);
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    EXPECT_THROW(lay.bar_at(2), kor::RunStop);
    EXPECT_THROW(lay.bar_at(0), kor::RunStop);
}

}  // namespace
}  // namespace kora
