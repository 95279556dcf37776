// Measuring bars: natural width, duration classes and step lists.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "first-pass/layout.hpp"
#include "first-pass/measure_bar.hpp"

namespace kora {
namespace {

using Voices = std::vector<std::vector<int>>;

// Measures one bar as bar `ibar` of `lay`.
BarLayout measure(LayoutInput& lay, int ibar, const Voices& notes, int barlen) {
    std::vector<VoiceDurations> voices(notes.begin(), notes.end());
    measurebar(lay, ibar, voices, barlen);
    return lay.bar(ibar);
}

std::vector<StepPair> pairs_of(const LayoutInput& lay, int ibar) { return lay.steps_of(ibar); }

void expect_pairs(const std::vector<StepPair>& got, const std::vector<StepPair>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].d, want[i].d, 1e-4) << "pair " << i;
        EXPECT_EQ(got[i].count, want[i].count) << "pair " << i;
    }
}

TEST(LayoutMeasure, DurationClasses) {
    const struct { float d; int c; } cases[] = {
        {1, 1}, {2, 3}, {4, 5}, {8, 7}, {16, 9}, {32, 11}, {64, 13}, {128, 15},
        {24, 10}, {48, 12}, {12, 8}, {6, 6}, {3, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(duration_class(c.d), c.c) << c.d;
}

TEST(LayoutMeasure, FourQuartersMakeOneSegment) {
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{16, 16, 16, 16}}, 64);
    EXPECT_NEAR(b.width, 4 * std::sqrt(8.0), 1e-5);
    EXPECT_EQ(b.classmask, 1 << 9);
    expect_pairs(pairs_of(lay, 1), {{16, 4}});
    EXPECT_EQ(lay.nbars, 1);
}

TEST(LayoutMeasure, EighthsAgainstAHalfNote) {
    // The half note sounds with the first eighth; it adds no step of its own.
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{32}, {8, 8, 8, 8}}, 32);
    EXPECT_NEAR(b.width, 4 * std::sqrt(4.0), 1e-5);
    EXPECT_EQ(b.classmask, 1 << 7);
    expect_pairs(pairs_of(lay, 1), {{8, 4}});
}

TEST(LayoutMeasure, MixedValuesGiveOneSegmentEach) {
    // Dotted quarter, eighth, half: three segments, pairs sorted by length.
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{24, 8, 32}}, 64);
    EXPECT_NEAR(b.width, std::sqrt(12.0) + 2.0 + 4.0, 1e-5);
    EXPECT_EQ(b.classmask, (1 << 10) | (1 << 7) | (1 << 11));
    expect_pairs(pairs_of(lay, 1), {{8, 1}, {24, 1}, {32, 1}});
}

TEST(LayoutMeasure, VoicesInterleave) {
    // A quarter and two eighths against two quarters: steps 16, 8, 8, 16 in
    // time order make segments of 16 (one step), 8 (two) and 16 (one).
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{16, 8, 8, 32}, {32, 32}}, 64);
    EXPECT_NEAR(b.width, std::sqrt(8.0) + 2 * 2.0 + 4.0, 1e-5);
    expect_pairs(pairs_of(lay, 1), {{8, 2}, {16, 1}, {32, 1}});
}

TEST(LayoutMeasure, QuarterTripletNeedsItsOwnSteps) {
    // Three notes in the time of a quarter, then three quarters.
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{0, 0, 16, 16, 16, 16}}, 64);
    double need = 3 * std::sqrt(16.0 / 3 / 2), have = std::sqrt(8.0);
    EXPECT_NEAR(b.width, 4 * std::sqrt(8.0) + need - have, 1e-4);
    EXPECT_EQ(b.classmask, 1 << 9);
    expect_pairs(pairs_of(lay, 1), {{16.0f / 3, 3}, {16, 3}});
}

TEST(LayoutMeasure, TripletsThatReplaceEveryStepLeaveNoPairOfTheirLength) {
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{0, 0, 16, 0, 0, 16}}, 32);
    EXPECT_NEAR(b.width, 6 * std::sqrt(16.0 / 3 / 2), 1e-4);
    expect_pairs(pairs_of(lay, 1), {{16.0f / 3, 6}});
}

TEST(LayoutMeasure, XtupletCoveredByShorterNotesAddsNothing) {
    // An eighth triplet against 32nds: the 32nds already give its time
    // 4 x sqrt(1), more than the triplet's 3 x sqrt(4/3).
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{0, 0, 8, 8}, {2, 2, 2, 2, 2, 2, 2, 2}}, 16);
    EXPECT_NEAR(b.width, 8.0, 1e-5);
    expect_pairs(pairs_of(lay, 1), {{2, 8}});
}

TEST(LayoutMeasure, LargestXtupletStartingTogetherCounts) {
    // A duplet and a triplet in the same quarter: the triplet sets the need.
    LayoutInput lay;
    const BarLayout b = measure(lay, 1, {{0, 16}, {0, 0, 16}}, 16);
    EXPECT_NEAR(b.width, 3 * std::sqrt(16.0 / 3 / 2), 1e-4);
    expect_pairs(pairs_of(lay, 1), {{16.0f / 3, 3}});
}

TEST(LayoutMeasure, BarsShareOneStepTable) {
    LayoutInput lay;
    measure(lay, 1, {{24, 8, 32}}, 64);
    measure(lay, 2, {{64}}, 64);
    EXPECT_EQ(lay.bar(2).firststep, 3);
    expect_pairs(pairs_of(lay, 2), {{64, 1}});
    EXPECT_NEAR(lay.bar(2).width, std::sqrt(32.0), 1e-5);
    EXPECT_EQ(lay.nbars, 2);
}

TEST(LayoutMeasure, StepLengthsWithinAThousandthArePooled) {
    std::vector<StepPair> pairs;
    add_step(pairs, 8, 2);
    add_step(pairs, 16.0f / 3, 3);
    add_step(pairs, 5.3336f, 1);
    add_step(pairs, 2, 1);
    expect_pairs(pairs, {{2, 1}, {16.0f / 3, 4}, {8, 2}});
}

TEST(LayoutMeasure, BarsAheadOfTheMeasuredOnesKeepTheirMarks) {
    // "W." and "X" write to the bar being read before it is measured.
    LayoutInput lay;
    lay.bar_at(3).minspace = 0.5f;
    lay.bar_at(3).extrapts = 3.0f;
    EXPECT_FLOAT_EQ(lay.bar(2).minspace, -1.0f);
    measure(lay, 1, {{64}}, 64);
    EXPECT_FLOAT_EQ(lay.bar(3).minspace, 0.5f);
    EXPECT_FLOAT_EQ(lay.bar(3).extrapts, 3.0f);
    EXPECT_EQ(lay.nbars, 1);
}

}  // namespace
}  // namespace kora
