// Notes, rests, durations, bars and lines of music as the checker reads them.
#include <string>
#include <vector>

#include "checker_fixture.hpp"

namespace kora {
namespace {

// The copies are joined without a separator, so the text has to bring its own blank or line end,
// as in "c0 " or "c6 ... \n". A count of 0 gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int k = 0; k < times; ++k) all += text;
    return all;
}

// Lengths are counted in 64ths of a whole note: digit 0 is 64, 2 is 32, 4 is 16, 8 is 8 and 1 is
// 4. A note without a digit repeats the last length, which is how "c4 d e f" fills a bar.
TEST_F(CheckerTest, DurationsOfNotesAndRests) {
    struct Case {
        const char* block;
        int lenbar;
        std::vector<int> durations;
    };
    // A "." pair splits its time 3 to 1: c4. becomes 24 and the next note 8. A "," pair leaves the
    // first note at 16 and gives the second half of it, 8. The double dot adds 8 and then 4 to 16,
    // making 28. lenbar differs between cases because a line must fill whole bars: the breve of
    // 128 needs a bar that long, and the dotted half of 48 needs 3/4.
    const Case cases[] = {
        {"c4 d e f /", 64, {16, 16, 16, 16}},
        {"c4. d e2 /", 64, {24, 8, 32}},           // a "." pair
        {"c4.d e2 /", 64, {24, 8, 32}},            // the same pair without the blank
        {"c4, d e8 f2 /", 64, {16, 8, 8, 32}},     // a "," pair
        {"c4dd c1 c2 /", 64, {28, 4, 32}},         // double dot
        {"c8 d e f g a b c /", 64, {8, 8, 8, 8, 8, 8, 8, 8}},
        {"c9 /", 128, {128}},                      // a breve
        {"r0 r /", 64, {64, 64}},                  // a bare "r" after a whole-bar rest
        {"rp r /", 64, {64, 64}},                  // "p" fills the bar
        {"r2d r /", 48, {48, 48}},                 // a dotted half fills a bar of 3/4
        {"rp c c4 /", 48, {48, 32, 16}},           // after "rp" in 3/4 the sticky value is a half
        {"c8x3 d e c8 c4 c2 /", 64, {0, 0, 8, 8, 16, 32}},
    };
    for (const Case& c : cases) {
        ks = std::make_unique<KoraState>();
        header(1, c.lenbar);
        const Checked r = check(std::string(c.block) + "\n");
        ASSERT_EQ(r.status, 0) << c.block << "\n" << r.out;
        // The block count is asserted before durs[0] is indexed; voice 1 sits at index 1 because
        // index 0 of the inner list stays empty.
        ASSERT_EQ(r.blocks, 1) << c.block;
        EXPECT_EQ(r.durs[0][1], c.durations) << c.block;
    }
}

// The digit 8 is written just once. With two staves the four lines make two blocks, so durs[0][2]
// checks the step from one line to the next and durs[1][1] the step into a new block. Eight notes
// of 8 fill each bar; had the length fallen back to another value, the sums would be off.
TEST_F(CheckerTest, DurationDigitIsStickyAcrossLinesAndBlocks) {
    header(2);
    const Checked r = check("c8 d e f g a b c /\nc c c c c c c c /\nc c c c c c c c /\nc c c c c c c c /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_EQ(r.blocks, 2);
    EXPECT_EQ(r.durs[0][2], std::vector<int>(8, 8));
    EXPECT_EQ(r.durs[1][1], std::vector<int>(8, 8));
}

// Bars are counted from the durations: 64, then 32 + 32, then 4 x 16. The "|" adds no bar; it
// merely has to stand where one ends, here after 128 units.
TEST_F(CheckerTest, BarsOfABlockAndTheirNotes) {
    header(1);
    const Checked r = check("c0 c2 c | c4 d e f /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.bars, std::vector<int>{3});
}

// The zero-length members of an xtuplet must stay in the bar of their last member: 32 + 0 + 0 + 16
// + 16 = 64 closes bar 1, and the c0 is bar 2 by itself.
TEST_F(CheckerTest, BarDurationsSplitTheLineAtItsBarLines) {
    header(1);
    const Checked r = check("c2 c4x3 d e c4 c0 /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::vector<int>> bars = {{32, 0, 0, 16, 16}, {64}};
    EXPECT_EQ(r.voice1_bars[0], bars);
}

// "//" ends a line and announces a second voice on the same staff. First voices use the staff
// number as index, and second voices are numbered on from nv in order of appearance. So the input
// order staff 1, staff 1, staff 2, staff 2 lands at indexes 1, 3, 2, 4.
TEST_F(CheckerTest, SecondVoiceTakesTheNextFreeIndex) {
    header(2);
    const Checked r = check("c0 //\nc2 c2 /\nc0 //\nr0 /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.durs[0][1], std::vector<int>{64});
    EXPECT_EQ(r.durs[0][3], (std::vector<int>{32, 32}));   // staff 1's second voice
    EXPECT_EQ(r.durs[0][2], std::vector<int>{64});
    EXPECT_EQ(r.durs[0][4], std::vector<int>{64});         // staff 2's second voice
}

// Both lines of the first block hold 16 + 64 units, the pickup and one full bar, hence 2 bars.
// check clears first_block after it, and the second block is measured in full bars from its start.
TEST_F(CheckerTest, PickupBarInEveryLineOfTheFirstBlockOnly) {
    header(2, 64, 16);
    const Checked r = check("c4 c0 /\nc8 d c0 /\nc0 /\nc0 /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.bars, (std::vector<int>{2, 1}));
}

TEST_F(CheckerTest, MultibarRestIsRecordedForTheBlock) {
    header(1);
    const Checked r = check("c0 rm12 c0 /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    // The pair is the bar within the block and the length in bars. However long it is, the rest
    // takes one bar of the block, so it appears as a single 64 among the durations below.
    EXPECT_EQ(r.mrests[0], std::make_pair(2, 12));
    EXPECT_EQ(r.durs[0][1], (std::vector<int>{64, 64, 64}));
}

// The closing comment must not open another block: the reader skips it, meets the end of the input
// and leaves the count at 1.
TEST_F(CheckerTest, CommentsAndTextAfterTheLineEnd) {
    header(1);
    const Checked r = check("% first\nc0 / anything here!\n% last\n");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.blocks, 1);
}

TEST_F(CheckerTest, OctaveDigitAndShiftTogetherOnlyWarn) {
    header(1);
    const Checked r = check("c4+4 c c2 /\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.has_line("*********WARNING*********")) << r.out;
    // The message is printed over two lines and error() returns just the first, so the second half
    // is looked up separately below.
    EXPECT_EQ(r.error(), "ERROR in line 1, bar 1: Before version 1.2, +/- was ignored if octave was");
    EXPECT_TRUE(r.has_line("explicitly specified.  May need to edit old editions"));
}

// Several cases depend on the time read so far. "rm2 rm3" reports bar 2 because the first rest
// counts as a full bar, and the second "|" is misplaced since it comes 16 units into bar 2. In the
// long case 16 copies of three characters put the marker at column 48. The open beam is reported
// at the "/" before the length check, as 16 units would not fill a bar either. A c_str() of a
// temporary is valid here because the temporary lives until the expect call ends.
TEST_F(CheckerErrors, NotesAndRests) {
    expect({
        {"r44 /\n", "ERROR in line 1, bar 1: Only one digit allowed after rest symbol \"r\"", 3},
        {"c444 /\n", "ERROR in line 1, bar 1: >2 digits in note symbol", 4},
        {"cp /\n", "ERROR in line 1, bar 1: The option \"p\" only works with \"r\" (rest)", 2},
        {"cb /\n", "ERROR in line 1, bar 1: You entered \"b\"; I expected \"rb\"", 2},
        {"co /\n", "ERROR in line 1, bar 1: \"o\" option only legal for rest, not note", 2},
        {"[ c4 /\n", "ERROR in line 1, bar 1: Unbeamable thing in forced beam", 5},
        {"c4 rm2 /\n", "ERROR in line 1, bar 1: Multibar rest must start at beginning of bar", 5},
        {"rm2 rm3 /\n", "ERROR in line 1, bar 2: Only one multibar rest allowed per block", 6},
        {"rm2x /\n", "ERROR in line 1, bar 1: Illegal character after \"rm\"", 4},
        {"c0 | c4 | c4 c2 /\n", "ERROR in line 1, bar 2: Bar line marker out of place", 9},
        {(repeated("c0 ", 16) + "/\n").c_str(), "ERROR in line 1, bar 16: Cannot have more than 15 bars in an input block", 48},
        {"[ c8 c8 /\n", "ERROR in line 1, bar 1: Block ended with forced beam open", 9},
    });
}

TEST_F(CheckerErrors, TooManyNotesInALine) {
    // 40 sixty-fourths a line: the 201st note opens line 6, in bar 4.
    const std::string line = repeated("c6 ", 40) + "\n";
    // Source lines without "/" belong to one line of music, so the notes add up: 5 x 40 = 200 are
    // still taken. They make 200 = 3 x 64 + 8 units, which puts the next note in bar 4.
    expect({{(repeated(line, 5) + "c /\n").c_str(),
             "ERROR in line 6, bar 4: >200 notes in line of music. Use smaller blocks", 1}});
}

TEST_F(CheckerErrors, LineDurations) {
    header(1);
    // 3 x 16 = 48 is no multiple of 64. This is found when the line ends, so the marker is under
    // the "/" at column 8.
    Checked r = check("c4 d e /\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error(), "ERROR in line 1, bar 1: Block duration not divisible by lenbar");
    EXPECT_EQ(r.column(), 8);
    EXPECT_TRUE(r.has_line("lenbar is 64")) << r.out;

    ks = std::make_unique<KoraState>();
    header(2);
    r = check("c0 /\nc0 c0 /\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_line("# of bars in voice 1, current voice: 1 2")) << r.out;
    EXPECT_EQ(r.error(), "ERROR in line 2, bar 3: Block duration not equal to voice 1");
    // The bar counts of the two voices are printed ahead of the report, and this comparison holds
    // that order. The head line names bar 3 because both bars of voice 2 are already full.
    EXPECT_LT(r.out.find("# of bars"), r.out.find("ERROR"));
}

// The dotted quarter is 24 units, so no note ends at the pickup length of 16. With a pickup the
// bar offset is 1 and the pickup itself is bar 0. After a first block of two bars the next bar is
// therefore number 2, as the other case expects for its 48 units.
TEST_F(CheckerErrors, PickupBarMustMatchTheHeader) {
    expect({{"c4d d8 c0 /\n", "ERROR in line 1, bar 0: Pickup bar length disagrees with mtrnum0", 7},
            // the second block has no pickup any more
            {"c4 c0 /\nc4 c2 /\n", "ERROR in line 2, bar 2: Block duration not divisible by lenbar", 7}},
           1, 16);
}

TEST_F(CheckerErrors, MultibarRestOnlyInTheFirstLine) {
    expect({{"c0 /\nrm1 /\n", "ERROR in line 2, bar 1: Cannot have multibar rest if nv>1", 2}}, 2);
}

// An unknown character brings the normal report plus its character code on a line of its own,
// which helps when the character does not print.
TEST_F(CheckerErrors, IllegalCharactersShowTheirCode) {
    header(1);
    Checked r = check("c4q /\n");
    EXPECT_EQ(r.error(), "ERROR in line 1, bar 1: Illegal character");
    EXPECT_EQ(r.column(), 3);
    EXPECT_TRUE(r.has_line("ASCII code: 113")) << r.out;

    ks = std::make_unique<KoraState>();
    header(1);
    r = check(" % /\n");   // "%" opens a comment only in column 1
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.column(), 2);
    EXPECT_TRUE(r.has_line("ASCII code: 37")) << r.out;
}

TEST_F(CheckerErrors, InvalidNoteLength) {
    header(1);
    const Checked r = check("c5 /\n");
    EXPECT_EQ(r.status, 1);
    // This stop prints no head line with a place in the source, so error() is empty and the
    // message has to be found by has_line.
    EXPECT_EQ(r.error(), "");
    EXPECT_TRUE(r.has_line("You entered an invalid note-length value: 5")) << r.out;
    EXPECT_TRUE(r.has_line("Return code 1"));
}

// The first block is complete; the input then ends inside the second one. That has to stop the run
// with status 1, unlike an end of input between blocks, which check takes as the normal finish.
TEST_F(CheckerErrors, InputMustEndWithALineEnd) {
    header(1);
    const Checked r = check("c0 /\nc0\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_line("Last non-blank character is \"0\", not \"/,%\"")) << r.out;
    EXPECT_TRUE(r.has_line("ASCII code: 48"));
}

// Lines are counted, not staves: seven staves are allowed, but the second voice on staff 1 makes
// eight lines. The two blanks before the 7 are part of the exact text has_line compares.
TEST_F(CheckerErrors, AtMostSevenLinesOfMusic) {
    header(7);
    const Checked r = check("c0 //\nc0 /\nc0 /\nc0 /\nc0 /\nc0 /\nc0 /\nc0 /\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.has_line("Cannot have more than  7 lines of music at once")) << r.out;
}

// The shift is checked at the first symbol after the bar is full, whatever it is: a "/", another
// note or a "|" is marked at column 8 alike, and the report already names bar 2. An "X:" later in
// the line comes too late, as the second case shows.
TEST_F(CheckerErrors, GroupShiftMustEndBeforeTheBar) {
    expect({
        {"X:2 c0 /\n", "ERROR in line 1, bar 2: Bar ended with user-defined shift still on", 8},
        {"X:2 c0 c0 X: /\n", "ERROR in line 1, bar 2: Bar ended with user-defined shift still on", 8},
        {"X:2 c0 | c0 /\n", "ERROR in line 1, bar 2: Bar ended with user-defined shift still on", 8},
    });
    ks = std::make_unique<KoraState>();
    header(1);
    // Closed after 16 of the 64 units, the group shift ends inside its bar and the line is read
    // without a report.
    EXPECT_EQ(check("X:2 c4 X: c4 c2 /\n").status, 0);
}

}  // namespace
}  // namespace kora
