// The ask and asx lists with their user spaces, the natural space back to the
// note before (eskb4), the after-grace fit, the trailing-space factors and the
// stops of the spacing corrections.
#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "second-pass/engrave/grace_width.hpp"
#include "second-pass/engrave/spacing.hpp"
#include "second-pass/notation/column_width.hpp"
#include "slurs_spacing_fixture.hpp"

namespace {

using musictest::Music;

// The status of the stop f ends with, and what the console showed.
template <class F>
int stop_of(Music& m, F f) {
    try {
        f(m.st());
    } catch (const kor::RunStop& stop) {
        return stop.status;
    }
    return 0;
}

TEST(SpacingLists, AddaskKeepsTheWidestAtOneTime) {
    Music m("c44 d e f /\n");
    korb::KorbState& st = m.st();
    korb::add_bar_skip(st, 48, 12.0f, 2.8f);
    korb::add_bar_skip(st, 48, 10.0f, 1.0f);   // narrower: nothing changes
    korb::add_bar_skip(st, 48, 14.0f, 3.0f);   // wider: replaces the entry
    korb::add_bar_skip(st, 56, 5.0f, 2.0f);
    ASSERT_EQ(st.space.asktime, (std::vector<int>{48, 56}));
    EXPECT_FLOAT_EQ(st.space.barask[0].width, 14.0f);
    EXPECT_FLOAT_EQ(st.space.barask[0].natural, 3.0f);
    // The system sums keep what the replaced entry added.
    EXPECT_FLOAT_EQ(st.score.sysfixed, 12.0f + 14.0f + 5.0f);
    EXPECT_FLOAT_EQ(st.score.sysnatural, 2.8f + 3.0f + 2.0f);
}

TEST(SpacingLists, UserSpacesFromTheBlockTables) {
    Music m("c44 d e f /\n");
    korb::KorbState& st = m.st();
    korb::NoteRecords& n = st.notes;
    st.grid.barstart = 64;   // the second bar of the block
    n.nuspace = 2;   // voices 1 and 2 each give a space at the same time
    n.uspacewidth[1] = 3.5f;
    n.uspacetime[1] = 64 + 56;
    n.uspacevoice[1] = 1;
    n.uspacewidth[2] = 2.5f;
    n.uspacetime[2] = 64 + 56;
    n.uspacevoice[2] = 2;
    korb::add_bar_skip(st, 56, 5.0f, 2.0f);
    korb::add_user_bar_skip(st, 56, 1);   // added to the ask already there
    korb::add_user_bar_skip(st, 56, 2);   // each voice its own space
    ASSERT_EQ(st.space.barask.size(), 1u);
    EXPECT_FLOAT_EQ(st.space.barask[0].width, 11.0f);
    EXPECT_FLOAT_EQ(st.score.sysfixed, 5.0f);

    st.grid.noteoffset[2] = 4;
    n.nuxspace = 1;
    n.uxspacewidth[1] = 2.0f;
    n.uxspacevoice[1] = 2;
    n.uxspacenote[1] = 4 + 3;   // note 3 of the bar
    korb::add_voice_skip(st, 3, 2, 0.0f, 0.0f, true);
    korb::add_voice_skip(st, 3, 2, 0.0f, 0.0f, true);
    korb::add_voice_skip(st, 3, 2, 4.0f, 1.5f, false);   // always a new entry
    ASSERT_EQ(st.space.asx.size(), 2u);
    EXPECT_FLOAT_EQ(st.space.asx[0].width, 4.0f);
    EXPECT_EQ(st.space.asx[0].note, 3);
    EXPECT_FLOAT_EQ(st.space.asx[1].natural, 1.5f);
    EXPECT_FLOAT_EQ(st.score.sysfixed, 9.0f);

    EXPECT_EQ(stop_of(m, [](korb::KorbState& s) { korb::add_user_bar_skip(s, 60, 1); }), kor::exit_error);
    EXPECT_EQ(stop_of(m, [](korb::KorbState& s) { korb::add_voice_skip(s, 1, 1, 0.0f, 0.0f, true); }), kor::exit_error);
    EXPECT_EQ(m.console(),
              "You should note BEEE here in addask!\nReturn code 1\n"
              "You should not BEEE here in addasx!\nReturn code 1\n");
}

struct BackCase {
    const char* music;
    int ivx;
    int ip;
    float space;   // natural units back to the start of the note before
};

TEST(SpacingLists, Eskb4WalksBackOverTheSegments) {
    // column_width(d) = sqrt(d / 2): 8 -> 2.0, 16 -> 2.828, 32 -> 4.0.
    const BackCase cases[] = {
        {"c44d d8 e4 f /\n", 1, 3, 2.0f},                   // the eighth before, in the segment before
        {"c44d d8 e4 f /\n", 1, 4, 2.828427f},              // the quarter before, same segment
        {"c24 d8 e f4 /\n", 1, 2, 4.0f},                    // the half before
        {"c24 d8 e f4 //\nc44 d2 e4 /\n", 2, 3, 6.828427f}, // back through an eighth segment
        {"c44 d e f /\n", 1, 1, 1.0f},                      // the bar's first note: barstartgap
    };
    for (const BackCase& c : cases) {
        Music m(c.music);
        m.block();
        m.bar();
        const korb::KorbState& st = m.st();
        const int k = kor::getbits(st.notes.nflag1[c.ivx][c.ip], 8, 0);
        int s = 1;
        while (s < st.grid.nseg && st.grid.seglast[s] < k) ++s;
        EXPECT_NEAR(korb::space_before_note(st, c.ip, c.ivx, k, s, -1), c.space, 1e-5) << c.music;
    }
    Music m("c44 d e f /\n");
    m.block();
    m.bar();
    m.st().notes.notedur[1][1] = 100;   // longer than the bar so far
    EXPECT_EQ(stop_of(m, [](korb::KorbState& s) { korb::space_before_note(s, 2, 1, 2, 1, -1); }), kor::exit_plain);
    EXPECT_EQ(m.console(), "Problem in eskb4.  Send files to Dr. Vell\nStop - Program terminated.\n");
}

TEST(SpacingLists, AfterGraceGroupThatDoesNotFitTurnsFromWToA) {
    // The last quarter leaves 4 x 2.828 - 6 = 5.3 points; one grace note needs
    // (1.3333 + 0.5) x 6 = 11.0.
    Music narrow("c44 d e f GWb /\n", 1, 4.0f);
    narrow.block();
    narrow.bar();
    const korb::KorbState& st = narrow.st();
    EXPECT_TRUE(kor::btest(st.notes.nflag1[1][4], 29));
    EXPECT_FALSE(kor::btest(st.notes.nflag1[1][4], 31));
    EXPECT_NEAR(st.space.gracedeficit, 1.8333f * 6.0f, 1e-4);
    EXPECT_NEAR(st.space.gracedeficitnat, 2.828427f, 1e-5);
    EXPECT_TRUE(st.space.trailflag);

    Music wide("c44 d e f GWb /\n", 1, 10.0f);
    wide.block();
    wide.bar();
    EXPECT_TRUE(kor::btest(wide.st().notes.nflag1[1][4], 31));
    EXPECT_FLOAT_EQ(wide.st().space.gracedeficit, 0.0f);
}

struct TrailCase {
    const char* music;
    float trail;
    int ivx = 1;
};

TEST(SpacingLists, TrailingSpaceOfTheLastNote) {
    const TrailCase cases[] = {
        {"c44 d e f /\n", 0.5f},      // quarter, stem up
        {"c45 d e f /\n", 0.0f},      // quarter, stem down
        {"c24 d /\n", 0.5f},          // half, stem up
        {"c04 /\n", 0.0f},            // whole
        {"c44 d2d /\n", 0.7f},        // dotted half
        {"c44 d e [ f8 g ] /\n", 0.5f},   // the end of a beam
        {"c44 d e4d f8 /\n", 0.7f},   // a flagged eighth
        {"c44 d e4d r8 /\n", 0.0f},   // an eighth rest
        {"c44 d e f //\nc24 d /\n", 0.0f, 2},   // a half in a quarter segment
    };
    for (const TrailCase& c : cases) {
        Music m(c.music);
        m.block();
        m.bar();
        EXPECT_FLOAT_EQ(m.st().space.trail[c.ivx], c.trail) << c.music;
        if (c.ivx == 1) {
            EXPECT_EQ(m.st().space.trailflag, c.trail > 0.0f) << c.music;
        }
    }
}

TEST(SpacingLists, GraceGroupThatCannotBeFound) {
    Music before("c44 d e f /\n");
    before.block();
    before.st().notes.nflag2[1][2] = kor::ibset(before.st().notes.nflag2[1][2], 4);
    EXPECT_EQ(stop_of(before, [&](korb::KorbState&) { before.bar(); }), kor::exit_plain);
    EXPECT_EQ(before.console(), "Problem finding grace index in makeabar\nStop - Program terminated.\n");

    Music after("c44 d e f /\n");
    after.block();
    after.st().notes.nflag1[1][4] = kor::ibset(after.st().notes.nflag1[1][4], 31);
    EXPECT_EQ(stop_of(after, [&](korb::KorbState&) { after.bar(); }), kor::exit_error);
    EXPECT_EQ(after.console(), "Problem finding grace index at \"do 77\"\nReturn code 1\n");
}

}  // namespace
