// The header read again, the console progress line and the bar-count comments.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/progress_console.hpp"
#include "second-pass/driver/block_loop.hpp"
#include "second-pass/driver/header_reread.hpp"
#include "second-pass/driver/progress.hpp"
#include "second-pass/driver/startup.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

TEST(DriverLoop, BarCountComments) {
    // The values lie on both sides of a change in digit count: the number takes just its own
    // width, with no padding.
    EXPECT_EQ(bar_count_comment(0), "% Bar count 0");
    EXPECT_EQ(bar_count_comment(9), "% Bar count 9");
    EXPECT_EQ(bar_count_comment(10), "% Bar count 10");
    EXPECT_EQ(bar_count_comment(100), "% Bar count 100");
}

// Plays a list of bars through the progress line and returns all console text. With the default of
// -1 no bar in the lists matches, so no multibar rest is shown.
std::string console_of(const std::vector<int>& bars, int multibar_first = -1, int multibar_last = -1) {
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    ScoreState sc;
    kor::ProgressConsole progress;
    // The score holds only a pointer; the progress object belongs to this function and must live
    // until the line is ended.
    sc.progress = &progress;
    for (int n : bars) {
        if (n == multibar_first) {
            // The rest takes the place of its first bar. The caller leaves the other bars of the
            // rest out of the list, because nothing here skips them.
            show_multibar_rest(sc, multibar_first, multibar_last);
        } else {
            show_bar(sc, n);
        }
    }
    // Ends the open line, which is why the expected texts close with a newline after the last bar
    // number.
    end_progress_line(sc);
    return out.str();
}

TEST(DriverLoop, ProgressLineWrapsBeforeColumn75) {
    // Bars 1 to 9 take 7 columns each, 10 on take 8; a number starts a new line
    // when the column + its width + 1 would reach 75: bar 11 ends at column 79.
    std::vector<int> bars;
    for (int n = 1; n <= 14; ++n) bars.push_back(n);
    // The width in the rule is that of the digits. Nine bars of 7 columns and one of 8 reach
    // column 71, and 71 + 2 + 1 = 74 still lets bar 11 in; bar 12 would start from 79 and goes to
    // a new line.
    EXPECT_EQ(console_of(bars),
              "  Bar 1  Bar 2  Bar 3  Bar 4  Bar 5  Bar 6  Bar 7  Bar 8  Bar 9  Bar 10  Bar 11\n"
              "  Bar 12  Bar 13  Bar 14\n");
    // Bar 0 is written without the blank before its number.
    EXPECT_EQ(console_of({0}), "  Bar0\n");
}

TEST(DriverLoop, MessageAfterBarNumbersEndsTheirLineFirst) {
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    ScoreState sc;
    kor::ProgressConsole progress;
    sc.progress = &progress;
    show_bar(sc, 1);
    show_bar(sc, 2);
    // end_progress_line is not called here: the console itself has to notice the open line of bar
    // numbers and finish it before the message.
    kor::console().line("Return code 1");
    EXPECT_EQ(out.str(), "  Bar 1  Bar 2\nReturn code 1\n");
}

TEST(DriverLoop, MultibarRestHasALineOfItsOwn) {
    // Bar 5 starts the rest, and 6 to 8 are absent from the list. Both limits are padded to four
    // columns, and bar 9 begins a fresh progress line.
    EXPECT_EQ(console_of({3, 4, 5, 9}, 5, 8),
              "  Bar 3  Bar 4\n"
              "Multibar rest, bars   5-   8\n"
              "  Bar 9\n");
}

TEST(DriverLoop, ClefLettersGiveMiddleLines) {
    // Digits and letters come in pairs naming the same clef, so every level appears twice. It
    // falls by 2 from one clef to the next, from 35 down to 23.
    const char* letters = "0t1s2m3a4n5r6b";
    const int levels[] = {35, 35, 33, 33, 31, 31, 29, 29, 27, 27, 25, 25, 23, 23};
    for (int i = 0; letters[i]; ++i) EXPECT_EQ(middle_line_of_clef(letters[i]), levels[i]) << letters[i];
}

TEST(DriverLoop, UserSpaceAtTheBarEndBecomesAHardSpace) {
    auto st = std::make_unique<KorbState>();
    NoteRecords& nr = st->notes;
    st->score.nv = 2;
    nr.nvmx = {0, 1, 1};
    st->grid.nlast[1] = 4;
    st->grid.nlast[2] = 2;
    // Bit 18 sits on the last note of each voice, the note given by nlast, which is where
    // trailing_space finds a space at the bar end.
    nr.nflag3[1][4] = kor::ibset(0, 18);
    nr.nflag3[2][2] = kor::ibset(0, 18);
    nr.ushift[1] = {0.0f, 1.0f, 2.5f};   // the first entry was another voice's shift before
    // One shift of voice 1 is already used, so its next is entry 2, worth 2.5. Voice 2 takes its
    // entry 1, worth 3.5. One line with the larger value serves both, and both counters move on.
    nr.nushift[1] = 1;
    nr.ushift[2][1] = 3.5f;
    trailing_space(*st);
    EXPECT_EQ(st->out.mainlines, std::vector<std::string>{R"(\hardspace{  3.5pt}%)"});
    EXPECT_FLOAT_EQ(st->score.sysfixed, -3.5f);   // taken off the fixed widths
    EXPECT_EQ(nr.nushift[1], 2);
    EXPECT_EQ(nr.nushift[2], 1);
}

// A key change inside a bar is the key in force for the bars and systems after it.
TEST(DriverLoop, KeyChangeInsideABarSetsTheCurrentKey) {
    auto st = std::make_unique<KorbState>();
    st->score.curkey = 3;
    st->cmds.newkey = -2;
    // The flag set below is on note 3 of 4, so the search must go through the bar and not look at
    // its first note alone.
    st->grid.nlast[1] = 4;
    follow_key_change(*st);
    EXPECT_EQ(st->score.curkey, 3);   // no change in this bar
    st->notes.nflag1[1][3] = kor::ibset(0, 28);
    follow_key_change(*st);
    EXPECT_EQ(st->score.curkey, -2);
}

TEST(DriverLoop, HeaderReadAgain) {
    ScoreState sc;
    // Comment lines are skipped except inside the TeX block between the two --- lines. The first
    // row of numbers gives nv, the instruments with their staff counts, and then the two meters;
    // the second starts with the pickup and the key.
    std::istringstream input(
        "% a comment before everything\n"
        "---\n"
        "\\def\\hello{1}\n"
        "% kept: inside the TeX block\n"
        "---\n"
        "3 -2 2 1 4 4 3 4\n"   // -2: two instruments with their staff counts

        "% comment between numbers\n"
        "0.5 -2 1 3 20 .1\n"
        "Piano\r\n"
        "% comment before a name\n"
        "Oboe\n"
        "btt\n"
        "./out/ rest of line\n"
        "c4 d e f /\n");
    sc.source = &input;
    reread_header(sc);
    EXPECT_TRUE(sc.type0tex);
    EXPECT_EQ(sc.preamble_tex, (std::vector<std::string>{"\\def\\hello{1}", "% kept: inside the TeX block"}));
    EXPECT_EQ(sc.nv, 3);
    EXPECT_EQ(sc.noinst, 2);
    EXPECT_EQ(sc.nstaves[1], 2);
    EXPECT_EQ(sc.nstaves[2], 1);
    EXPECT_EQ(sc.meternum, 4);
    EXPECT_EQ(sc.meterden, 4);
    EXPECT_EQ(sc.meternump, 3);
    EXPECT_EQ(sc.meterdenp, 4);
    EXPECT_FLOAT_EQ(sc.mtrnum0, 0.5f);
    EXPECT_EQ(sc.keysig, -2);
    EXPECT_EQ(sc.npages, 1);
    EXPECT_EQ(sc.nsyst, 3);
    EXPECT_EQ(sc.musicpts, 20);
    EXPECT_FLOAT_EQ(sc.indentfrac, 0.1f);
    // The input line ends in a carriage return as well as a newline; neither may end up in the
    // name.
    EXPECT_EQ(sc.instnames[1], "Piano");
    EXPECT_EQ(sc.instnames[2], "Oboe");
    EXPECT_EQ(std::string(sc.cleflet.begin() + 1, sc.cleflet.begin() + 4), "btt");
    // A bar joins a staff to the next one of its instrument, and an ampersand closes the
    // instrument. Two staves and one staff therefore give |, & and &.
    EXPECT_EQ(std::string(sc.staffsep.begin() + 1, sc.staffsep.begin() + 4), "|&&");
    EXPECT_EQ(sc.path, "./out/");
    EXPECT_EQ(sc.lpath, 6);
    // The reread must leave the stream just behind the path line, so that the next read gets the
    // first line of music.
    std::string music;
    std::getline(input, music);
    EXPECT_EQ(music, "c4 d e f /");
}

TEST(DriverLoop, HeaderWithImplicitStaffCounts) {
    ScoreState sc;
    // A positive instrument count comes without staff counts. The first instrument takes what is
    // left over, 4 - 3 + 1 = 2 staves, and the others get one each.
    std::istringstream input("4 3 4 4 4 4 0 0 0 1 16 0\nA\nB\nC\nttbb\n./\n");
    sc.source = &input;
    reread_header(sc);
    EXPECT_FALSE(sc.type0tex);
    EXPECT_EQ(sc.noinst, 3);
    EXPECT_EQ(sc.nstaves[1], 2);
    EXPECT_EQ(sc.nstaves[2], 1);
    EXPECT_EQ(sc.nstaves[3], 1);
    EXPECT_EQ(sc.path, "./");
}

TEST(DriverLoop, LongPathIsTakenWhole) {
    const std::string path = "./a-folder-name-of-forty-characters-long/music/";   // 47 characters
    ScoreState sc;
    // The path ends at the first blank, so the text behind it is dropped while the 47 characters
    // before it all stay.
    std::istringstream input("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n" + path + " rest\nc0 /\n");
    sc.source = &input;
    reread_header(sc);
    EXPECT_EQ(sc.path, path);
    EXPECT_EQ(sc.lpath, 47);
}

TEST(DriverLoop, HugeHeaderNumberStopsTheRereadToo) {
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    ScoreState sc;
    // The oversized number is the fifth, the printed numerator. The message repeats its digits as
    // typed, so it cannot have gone through an integer first.
    std::istringstream input("1 1 4 4 40000000000000004 4 0 0 1 1 20 0\nPiano\nt\n./\nc0 /\n");
    sc.source = &input;
    try {
        reread_header(sc);
        // Unlike FAIL, this does not leave the function, so the console text is still compared
        // afterwards.
        ADD_FAILURE() << "the header was taken";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(shown.str(), "Number in header is too big: 40000000000000004\nReturn code 1\n");
}

TEST(DriverLoop, TimingOfTheFirstBar) {
    // Lengths are in 64ths of a whole note and the pickup is in beats of the meter: 1.5 beats of
    // 6/8 are 1.5 x 8 = 12. In 2/2 the beat length is 16, yet the pickup still counts in halves,
    // so 0.5 gives 0.5 x 32 = 16.
    struct Case { int num, den; float pickup; int beatlen, fullbar, pickuplen; };
    const Case cases[] = {
        {4, 4, 0.0f, 16, 64, 0},
        {2, 2, 0.0f, 16, 64, 0},     // a 2/2 bar counts like 4/4
        {3, 4, 1.0f, 16, 48, 16},
        {6, 8, 1.5f, 8, 48, 12},
        {2, 2, 0.5f, 16, 64, 16},
    };
    for (const Case& c : cases) {
        auto st = std::make_unique<KorbState>();
        st->score.meternum = c.num;
        st->score.meterden = c.den;
        st->score.mtrnum0 = c.pickup;
        start_timing(*st);
        EXPECT_EQ(st->score.beatlen, c.beatlen);
        EXPECT_EQ(st->score.fullbarlen, c.fullbar);
        EXPECT_EQ(st->score.pickuplen, c.pickuplen);
        // A pickup makes the first bar shorter than a full one. Its one output line takes 1 off
        // the bar number, so that the pickup is not counted as a bar.
        EXPECT_EQ(st->score.lenbar, c.pickuplen ? c.pickuplen : c.fullbar);
        EXPECT_EQ(st->score.meternum, 0);   // consumed for the beams
        EXPECT_EQ(st->out.mainlines.size(), c.pickuplen ? 1u : 0u);
        if (c.pickuplen) {
            EXPECT_EQ(st->out.mainlines[0], R"(\advance\barno by -1)");
        }
    }
}

}  // namespace
}  // namespace korb
