// The time grid of a bar: events from all voices, segments and note groups.
#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "engrave_score_fixture.hpp"

namespace korb {
namespace {

using testing::BarScore;
using testing::Note;
using testing::rest;
using testing::setbit;

// Segments as (first event, last event, step) triples.
struct Seg {
    int first, last, step;
    // Lets the vectors of segments be compared as a whole in the tests below.
    bool operator==(const Seg&) const = default;
};
// The grid's arrays count from 1, so the loop runs up to and including nseg.
std::vector<Seg> segments(const BarGrid& g) {
    std::vector<Seg> out;
    for (int s = 1; s <= g.nseg; ++s) out.push_back({g.segfirst[s], g.seglast[s], g.segstep[s]});
    return out;
}

// The steps are chosen around the borders between groups. A step that is no plain or dotted length
// joins a neighbour: 20 still counts as 16 and gives NOTes, while 21 counts as 24 and gives
// NOTesp.
TEST(EngraveBarGrid, GroupNamesFollowTheTimeStep) {
    const std::pair<int, const char*> cases[] = {
        {1, "notss"},  {2, "notes"},  {3, "notesp"}, {4, "Notes"},   {5, "Notes"},
        {6, "Notesp"}, {7, "Notesp"}, {8, "NOtes"},  {10, "NOtes"},  {11, "NOtesp"},
        {12, "NOtesp"}, {14, "NOtesp"}, {15, "NOTes"}, {16, "NOTes"}, {20, "NOTes"},
        {21, "NOTesp"}, {24, "NOTesp"}, {28, "NOTesp"}, {29, "NOTEs"}, {32, "NOTEs"},
        {40, "NOTEs"}, {41, "NOTEsp"}, {48, "NOTEsp"}, {57, "NOTEsp"}, {58, "NOTES"},
        {64, "NOTES"}, {81, "NOTES"}, {82, "NOTESp"}, {96, "NOTESp"}, {115, "NOTESp"},
        {116, "NOTEZ"}, {128, "NOTEZ"}, {163, "NOTEZ"},
        {192, "NOTEZ"},   // beyond the table: the widest group
    };
    for (const auto& [step, name] : cases) EXPECT_EQ(notegroup_name(segmacro_of_step(step)), name) << step;
}

// Lengths are counted with 16 to a quarter, so this bar is 64 long. Equal steps need one segment,
// and the low bits of nflag1 link each note back to its event number.
TEST(EngraveBarGrid, FourQuartersMakeOneSegment) {
    BarScore score({1});
    score.voice(1, {{29, 16}, {30, 16}, {31, 16}, {32, 16}});
    score.grid();
    const BarGrid& g = score.st().grid;
    ASSERT_EQ(g.nevent, 4);
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 4, 16}}));
    EXPECT_EQ(notegroup_name(g.segmacro[1]), "NOTes");
    for (int ip = 1; ip <= 4; ++ip) EXPECT_EQ(kor::getbits(score.notes().nflag1[1][ip], 8, 0), ip);
}

// A second call for the same staff adds another voice and returns its number. The eighths set the
// step of 8, and the 8 rests and 3 notes make 11 events in one segment. The longer notes do not
// break it, as they start on its columns at 0, 32 and 48.
TEST(EngraveBarGrid, SecondVoiceHalfAndQuartersUnderEighths) {
    BarScore score({1});
    score.voice(1, std::vector<Note>(8, rest(8)));
    int v2 = score.voice(1, {{29, 32}, {30, 16}, {31, 16}});
    score.grid();
    const BarGrid& g = score.st().grid;
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 11, 8}}));
    std::vector<int> times;
    for (int k = 1; k <= g.nevent; ++k)
        if (g.evvoice[k] == v2) times.push_back(g.evtime[k]);
    EXPECT_EQ(times, (std::vector<int>{0, 32, 48}));
    // At equal times the staff's first voice comes first.
    EXPECT_EQ(g.evvoice[1], 1);
    EXPECT_EQ(g.evvoice[2], v2);
}

// The notes start at 0, 12, 16, 32 and 48. A segment holds one step, so the 12 and the 4 each
// stand alone and the three quarters share the last one.
TEST(EngraveBarGrid, DottedRhythmGivesASegmentPerStep) {
    BarScore score({1});
    score.voice(1, {{29, 12}, {30, 4}, {31, 16}, {32, 16}, {33, 16}});
    score.grid();
    const BarGrid& g = score.st().grid;
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 1, 12}, {2, 2, 4}, {3, 5, 16}}));
    EXPECT_EQ(notegroup_name(g.segmacro[1]), "NOtesp");
    EXPECT_EQ(notegroup_name(g.segmacro[2]), "Notes");
    EXPECT_EQ(notegroup_name(g.segmacro[3]), "NOTes");
}

// Events at the same time are ordered by staff. The whole note lasts through the bar and has no
// influence on the step, which comes from the quarters.
TEST(EngraveBarGrid, StavesInOrderAndABarFillingNote) {
    BarScore score({1, 1});
    score.voice(1, {{29, 64}});
    score.voice(2, {{29, 16}, {30, 16}, {31, 16}, {32, 16}});
    score.grid();
    const BarGrid& g = score.st().grid;
    ASSERT_EQ(g.nevent, 5);
    EXPECT_EQ(g.evvoice[1], 1);    // staff 1 first at time 0
    EXPECT_EQ(g.evvoice[2], 2);
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 5, 16}}));
}

// In an xtuplet the notes before the last have length 0 and the last carries the full length, here
// 16. All three events therefore share the start time 16, and their segment's step is the length
// of the triplet as a whole.
TEST(EngraveBarGrid, TripletGetsSegmentsOfItsOwn) {
    // A quarter, a triplet of eighths in a quarter, then a half.
    BarScore score({1});
    score.voice(1, {{29, 16}, {30, 0}, {31, 0}, {32, 16}, {33, 32}});
    score.grid();
    const BarGrid& g = score.st().grid;
    ASSERT_EQ(g.nxtup, 1);
    EXPECT_EQ(g.xtfirst[1], 2);
    EXPECT_EQ(g.xtlast[1], 4);
    EXPECT_EQ(g.xtstart[1], 16);
    for (int k = 2; k <= 4; ++k) EXPECT_EQ(g.evtime[k], 16);
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 1, 16}, {2, 4, 16}, {5, 5, 32}}));
    ASSERT_EQ(g.nxtseg, 1);
    EXPECT_EQ(g.xtseg[1], 2);
}

// Both segments have step 16, yet they stay apart: the triplet's three events share one column in
// time, while the quarters have one each.
TEST(EngraveBarGrid, TripletAtTheStartIsCutFromTheRest) {
    BarScore score({1});
    score.voice(1, {{29, 0}, {30, 0}, {31, 16}, {32, 16}, {33, 16}, {34, 16}});
    score.grid();
    const BarGrid& g = score.st().grid;
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 3, 16}, {4, 6, 16}}));
    EXPECT_EQ(g.xtseg[1], 1);
}

// The step is 16 throughout, so the cut before the third note comes from the repeat bit alone.
TEST(EngraveBarGrid, MidBarRepeatStartsASegment) {
    BarScore score({1});
    score.voice(1, {{29, 16}, {30, 16}, {31, 16}, {32, 16}});
    setbit(score.notes().nflag2[1][3], 5);
    score.grid();
    EXPECT_EQ(segments(score.st().grid), (std::vector<Seg>{{1, 2, 16}, {3, 4, 16}}));
}

TEST(EngraveBarGrid, ClefChangeBreaksBeforeTheNotesSoundingWithIt) {
    // Staff 2 changes clef at its third quarter; staff 1's third quarter sounds with it.
    BarScore score({1, 1});
    score.voice(1, {{29, 16}, {30, 16}, {31, 16}, {32, 16}});
    score.voice(2, {{29, 16}, {30, 16}, {31, 16}, {32, 16}});
    // A reference into the note records, so the two bits set here are what the grid sees. Bit 11
    // is the clef change and bit 15 the group mark. The third quarters are events 5 and 6, and the
    // cut must come before 5, not before the marked 6, to keep them together.
    int& change = score.notes().nflag2[2][3];
    setbit(change, 11);
    setbit(change, 15);
    score.grid();
    const BarGrid& g = score.st().grid;
    EXPECT_EQ(segments(g), (std::vector<Seg>{{1, 4, 16}, {5, 8, 16}}));
    // The group mark now stands on the segment's first event.
    EXPECT_TRUE(kor::btest(score.notes().nflag2[1][3], 15));
    EXPECT_FALSE(kor::btest(score.notes().nflag2[2][3], 15));
    EXPECT_TRUE(kor::btest(score.notes().nflag2[2][3], 11));
}

// Bar ends are running totals within the block, so bar 2 has 5 - 3 = 2 notes and its first note
// comes after an offset of 3.
TEST(EngraveBarGrid, LaterBarsCountFromTheBlocksBarEnds) {
    BarScore score({1});
    score.voice(1, {{29, 32}, {30, 32}});
    NoteRecords& n = score.notes();
    n.barend[1][1] = 3;   // the previous bar had three notes
    n.barend[1][2] = 5;
    build_bar_grid(score.st(), 2);
    EXPECT_EQ(score.st().grid.nlast[1], 2);
    EXPECT_EQ(score.st().grid.noteoffset[1], 3);
    EXPECT_EQ(score.st().grid.nevent, 2);
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

TEST(EngraveBarGrid, XtupletEndingOffTheGridStops) {
    // A quarter triplet over the second half of the bar, against a lower staff
    // whose last note is too short or too long: no column ends with the triplet.
    for (int last : {8, 24}) {
        BarScore score({1, 1});
        score.voice(1, {{29, 32}, {30, 0}, {31, 0}, {32, 32}});
        score.voice(2, {{29, 32}, {30, 16}, {31, last}});
        std::istringstream in;
        std::ostringstream out;
        kor::ConsoleRedirect redirect(in, out);
        try {
            score.grid();
            // Records the failure without leaving the function, so the second length is still
            // tried.
            ADD_FAILURE() << "no stop for " << last;
        } catch (const kor::RunStop& stop) {
            EXPECT_EQ(stop.status, kor::exit_plain);
        }
        EXPECT_EQ(out.str(), "Should not BEEE here!\nStop - Program terminated.\n") << last;
    }
}

}  // namespace
}  // namespace korb
