// Cutting bars into systems: targets, ties, indentation, forced and movement
// breaks, fixed space and the spacing law.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <vector>

#include "common/console.hpp"
#include "first-pass/layout.hpp"
#include "first-pass/system_cutting.hpp"

namespace kora {
namespace {

// A score of one staff whose bars are measured from the given notes.
struct Score {
    LayoutInput lay;
    HeaderValues hdr;

    Score(int nbars, int nsyst, std::vector<int> notes = {16, 16, 16, 16}, int barlen = 64) {
        hdr.nv = 1;
        hdr.musicpts = 20;
        hdr.npages = 1;
        hdr.nsyst = nsyst;
        for (int b = 1; b <= nbars; ++b) add_bar(notes, barlen);
    }
    void add_bar(const std::vector<int>& notes, int barlen) {
        std::vector<VoiceDurations> voices{VoiceDurations(notes)};
        measurebar(lay, lay.nbars + 1, voices, barlen);
    }
    std::vector<kor::SystemRecord> cut(std::string* shown = nullptr) {
        std::istringstream typed;
        std::ostringstream out;
        kor::ConsoleRedirect redirect(typed, out);
        auto systems = cut_systems(lay, hdr);
        if (shown) *shown = out.str();
        return systems;
    }
    std::vector<int> first_bars() {
        std::vector<int> firsts;
        for (const auto& s : cut()) firsts.push_back(s.firstbar);
        return firsts;
    }
};

TEST(LayoutSystems, EqualBarsShareTheWidthAndTiesGoToTheShorterSystem) {
    const struct { int bars, nsyst; std::vector<int> firsts; } cases[] = {
        {4, 2, {1, 3}},
        // 2 or 3 bars lie equally far from 2.5 bars in exact arithmetic, but the
        // widths are single precision: 3 bars miss the target by 5.6568527,
        // 2 bars by 5.6568546, so the first system takes 3.
        {5, 2, {1, 4}},
        {7, 2, {1, 4}},
        {6, 3, {1, 3, 5}},
        {3, 3, {1, 2, 3}},
        {1, 1, {1}},
    };
    for (const auto& c : cases) {
        Score s(c.bars, c.nsyst);
        EXPECT_EQ(s.first_bars(), c.firsts) << c.bars << " bars, " << c.nsyst << " systems";
    }
}

TEST(LayoutSystems, BarCountsAddUpAndTheLastSystemEndsTheScore) {
    Score s(7, 2);
    auto systems = s.cut();
    ASSERT_EQ(systems.size(), 2u);
    EXPECT_EQ(systems[0].nbars, 3);
    EXPECT_EQ(systems[1].nbars, 4);
}

TEST(LayoutSystems, IndentationShortensTheFirstSystem) {
    // 20 equal bars on 2 systems: a full system would take 10, the first one
    // aims at 20 / 1.9 x 0.9 = 9.47 bars and gets 9.
    Score s(20, 2);
    s.hdr.indentfrac = 0.1f;
    auto systems = s.cut();
    EXPECT_EQ(systems[0].nbars, 9);
    EXPECT_EQ(systems[1].firstbar, 10);
    EXPECT_FLOAT_EQ(systems[0].indent, 0.1f);
    EXPECT_FLOAT_EQ(systems[1].indent, 0.0f);
}

TEST(LayoutSystems, ForcedLineBreakSplitsTheScoreIntoIntervals) {
    // System 3 must begin at bar 7: systems 1 and 2 share bars 1 to 6.
    Score s(10, 4);
    s.lay.linebreaks.push_back(LineBreak{7, 3});
    EXPECT_EQ(s.first_bars(), (std::vector<int>{1, 4, 7, 9}));
}

TEST(LayoutSystems, MovementIsIndentedAndAimsShorter) {
    // Bars 7 to 16 for systems 3 and 4; the movement at system 3 indented by
    // 0.2 aims at 10 / 1.8 x 0.8 = 4.44 bars.
    Score s(16, 4);
    s.lay.linebreaks.push_back(LineBreak{7, 3});
    s.lay.movements.push_back(MovementBreak{3, 0.2f});
    auto systems = s.cut();
    EXPECT_EQ(systems[2].firstbar, 7);
    EXPECT_EQ(systems[2].nbars, 4);
    EXPECT_EQ(systems[3].firstbar, 11);
    EXPECT_FLOAT_EQ(systems[2].indent, 0.2f);
    EXPECT_FLOAT_EQ(systems[3].indent, 0.0f);
}

TEST(LayoutSystems, EverySystemKeepsABarWhenABreakComesTooLate) {
    // A break asking system 2 to start at bar 3 of 3 would leave system 3 empty.
    Score s(3, 3);
    s.lay.linebreaks.push_back(LineBreak{3, 2});
    EXPECT_EQ(s.first_bars(), (std::vector<int>{1, 2, 3}));
}

TEST(LayoutSystems, FixedSpaceCountsKeysMetersAndExtraSpace) {
    // Three systems of two quarter bars; key 2 sharps at the start.
    Score s(0, 3);
    s.lay.bar_at(3).meterchange = true;   // marked while read, before measured
    s.lay.bar_at(4).extrapts = 4.0f;
    for (int b = 1; b <= 6; ++b) s.add_bar({16, 16, 16, 16}, 64);
    s.hdr.key_at_start = 2;
    s.lay.keychanges = {
        KeyChange{2, -1, false},   // at the end of system 1
        KeyChange{3, 1, false},    // at the bar line inside system 2
        KeyChange{5, 0, true},     // in mid-bar in system 3
    };
    auto systems = s.cut();
    // 2 x 0.28 + 0.1 + 0.8, the change 0.28 x 3, the first system 0.72.
    EXPECT_NEAR(systems[0].fixed, 3.02f, 1e-5);
    // 0.28 + 0.9, the change 0.28 x 2, the meter 0.72, 4 points / 20.
    EXPECT_NEAR(systems[1].fixed, 2.66f, 1e-5);
    // 0.28 + 0.9, the change 0.28 x 1, the last system 4.5 / 20.
    EXPECT_NEAR(systems[2].fixed, 1.685f, 1e-5);
    // Space per unit = (524 - 0.8 - 20 x fixed) / (bar-line units + 8 sqrt(8)),
    // the bar-line units 2 + 0.5, 2 + 0.5 - 1 and 2 + 0.5.
    EXPECT_NEAR(systems[0].ptsperunit, 18.41813f, 1e-4);
    EXPECT_NEAR(systems[1].ptsperunit, 19.47991f, 1e-4);
    EXPECT_NEAR(systems[2].ptsperunit, 19.48071f, 1e-4);
    for (const auto& sys : systems) {
        EXPECT_FLOAT_EQ(sys.alpha, 0.0f);
        EXPECT_FLOAT_EQ(sys.scale, 1.0f);
        EXPECT_NEAR(sys.natwidth, 8 * std::sqrt(8.0f), 1e-4);
        EXPECT_EQ(sys.classmask, 1 << 9);
    }
}

TEST(LayoutSystems, TooLittleRoomWarnsAndSqueezesAsFarAsAllowed) {
    // Sixteen 16ths on a line of 60 points: neither law reaches 7.8 points.
    Score s(1, 1, std::vector<int>(16, 4));
    s.lay.linewidth = 60.0f;
    std::string shown;
    auto systems = s.cut(&shown);
    EXPECT_EQ(shown, "\nIn system # 1 cannot meet min. space rqmt\n");
    const auto& sys = systems[0];
    EXPECT_NEAR(sys.fixed, 1.845f, 1e-5);
    EXPECT_FLOAT_EQ(sys.alpha, 0.9f);
    EXPECT_NEAR(sys.scale, std::pow(std::sqrt(2.0f), 0.9f), 1e-5);
    // One step length only: sqrt(2)^0.1 x sqrt(2)^0.9 gives back the natural width.
    EXPECT_NEAR(sys.natwidth, 16 * std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(sys.ptsperunit, 22.7f / (1 + 16 * std::sqrt(2.0f)), 1e-5);
}

TEST(LayoutSystems, MoreSystemsThanBarsStops) {
    Score s(2, 3);
    std::string shown;
    try {
        s.cut(&shown);
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_error);
    }
}

TEST(LayoutSystems, LongScoresAreCutInOnePass) {
    // Forty thousand bars on two thousand systems: twenty bars each.
    Score s(40000, 2000);
    auto systems = s.cut();
    ASSERT_EQ(systems.size(), 2000u);
    for (std::size_t k = 0; k < systems.size(); ++k) {
        ASSERT_EQ(systems[k].firstbar, static_cast<int>(20 * k + 1)) << "system " << k + 1;
        ASSERT_EQ(systems[k].nbars, 20);
    }
}

}  // namespace
}  // namespace kora
