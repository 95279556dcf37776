// What stands at a bar's left edge: bar lines, repeats, voltas, clef, key and meter changes.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/driver/bar_start.hpp"
#include "second-pass/notes/clef_change.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

using Lines = std::vector<std::string>;

// A piano (two staves of one instrument) in the middle of a system, bar 1 of a block.
struct BarFixture {
    // The state lives on the heap, and the two references below bind into it as members are
    // initialised in order of declaration. It must therefore stay the first member; placed after
    // them, they would be taken from a pointer not yet set.
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();
    ScoreState& sc = st->score;
    NoteRecords& nr = st->notes;
    BarFixture() {
        sc.nv = 2;
        sc.noinst = 1;
        sc.nstaves[1] = 2;
        // Staves count from 1, so slot 0 holds a blank filler here and in the separators: the bass
        // staff is 1, the treble staff 2.
        sc.cleflet = {' ', 'b', 't'};
        sc.staffsep = {' ', '|', '&'};
        sc.headwidth = 6.0f;
        sc.spacefac = 1.0f;
        sc.ptsperunit = 1.0f;
        sc.ibar = 1;
        sc.isys = 1;
        sc.hsize = 500.0f;
        sc.musicpts = 20;
        sc.sysbars = 2;
        sc.sysskips = 100.0f;
        sc.afterruleskip = 1.0f;
        // Page 0 is a filler as well. Page 1 holds nine systems, so starting system 2 breaks a
        // line and not a page.
        sc.pages = {kor::PageRecord{}, {9, 1.0f, 10.0f}};
        nr.nvmx = {0, 1, 1};
        nr.ivmx[1][1] = 1;
        nr.ivmx[2][1] = 2;
    }
    // Sets one bit on the first note of a voice and keeps those already there, so two calls can
    // combine a left and a right repeat.
    void flag(int ivx, int bit) { nr.nflag2[ivx][1] = kor::ibset(nr.nflag2[ivx][1], bit); }
    // The layout records of the next system: ptsperunit, S3, the next first bar.
    void next_system() {
        // The head must be read before bar_start asks for the system's record, because both come
        // from the same text in sequence. The values after the head are 2.5 for ptsperunit, the S3
        // record beginning with system 2, and 9 as the next first bar.
        sc.layout.open("x\n1\n1 2 3 4 5 6 7 8 9 16 16 0\n 2.5 2 80.0 0.9 0.0 1.0 0.0 0 9\n");
        sc.layout.reader().read_head();
        sc.isyspage = 1;
    }
    // Hands back a copy, so lines taken before a further call do not change with it.
    Lines lines() const { return st->out.mainlines; }
};

TEST(DriverBarStart, BarLinesInsideASystem) {
    // The width is what the sign adds to sysfixed: a multiple of the notehead width less 0.4 for
    // the plain line. With a head of 6 points both repeats give 2 x 6 - 0.4 = 11.6, and a double
    // bar gives 0.47 x 6 - 0.4 = 2.42.
    struct Case { std::vector<int> bits; Lines expected; float width; };
    const Case cases[] = {
        {{}, {R"(\xbar)"}, 0.0f},
        {{5, 6}, {R"(\setleftrightrepeat)", R"(\xbar)"}, 2 * 6.0f - 0.4f},
        {{5}, {R"(\setleftrepeat)", R"(\xbar)"}, 1.32f * 6.0f - 0.4f},
        {{6}, {R"(\setrightrepeat)", R"(\xbar)"}, 1.32f * 6.0f - 0.4f},
        {{8}, {R"(\setdoublebar)", R"(\xbar)"}, 0.47f * 6.0f - 0.4f},
        {{26}, {R"(\setdoubleBAR)", R"(\xbar)"}, 0.83f * 6.0f - 0.4f},
        {{9, 10}, {R"(\endvoltabox)", R"(\xbar)"}, 0.0f},
        {{9}, {R"(\endvolta)", R"(\xbar)"}, 0.0f},
    };
    for (const Case& c : cases) {
        // Flags, output lines and sysfixed all accumulate, so each case needs a state of its own.
        BarFixture f;
        for (int b : c.bits) f.flag(1, b);
        // An open volta alone writes nothing, as the cases without bit 9 show. Bit 9 ends it, and
        // bit 10 beside it selects the boxed form.
        f.sc.voltaopen = true;
        bar_start(*f.st, false);
        EXPECT_EQ(f.lines(), c.expected);
        EXPECT_NEAR(f.sc.sysfixed, c.width, 1e-5);
    }
}

TEST(DriverBarStart, EndLetterOfThePreviousBlock) {
    struct Case { char letter; const char* line; };
    const Case cases[] = {{'r', R"(\setrightrepeat)"}, {'d', R"(\setdoublebar)"}, {'D', R"(\setdoubleBAR)"},
                          {'b', R"(\xbar)"}, {'E', R"(\xbar)"}};
    for (const Case& c : cases) {
        BarFixture f;
        // No flag bit is set here, so the sign comes from the letter alone. The letters b and E
        // both leave an ordinary bar line.
        f.sc.endbarcode = c.letter;
        bar_start(*f.st, false);
        EXPECT_EQ(f.lines().front(), c.line) << c.letter;
        // The letter counts for one bar only: it falls back to E, or the next bar line would
        // repeat the sign.
        EXPECT_EQ(f.sc.endbarcode, 'E');
    }
}

TEST(DriverBarStart, IllegalEndLetterStops) {
    BarFixture f;
    f.sc.endbarcode = 'q';
    std::istringstream in;
    std::ostringstream out;
    // The redirect has to be in place before the call, since the message is printed before the
    // stop is thrown.
    kor::ConsoleRedirect redirect(in, out);
    try {
        bar_start(*f.st, false);
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_error);
    }
    EXPECT_EQ(out.str(), "Illegal symbol with \"R\" at end of input block:q\nReturn code 1\n");
}

TEST(DriverBarStart, VoltaTexts) {
    // The text fills a field of ten characters and loses its trailing blanks. A single character
    // is then written bare, a longer text in braces; the last case fills the field and has no
    // blank to mark its end.
    struct Case { const char* text; const char* line; };
    const Case cases[] = {{"1         ", R"(\Setvolta1%)"},
                          {"1.2       ", R"(\Setvolta{1.2}%)"},
                          {"1234567890", R"(\Setvolta{1234567890}%)"}};
    for (const Case& c : cases) {
        BarFixture f;
        f.flag(1, 7);
        // Volta texts count from 1, so the first one sits in slot 1.
        f.nr.nvolta = 1;
        f.nr.voltatext[1] = c.text;
        bar_start(*f.st, false);
        EXPECT_EQ(f.lines(), (Lines{c.line, R"(\xbar)"}));
        EXPECT_TRUE(f.sc.voltaopen);
    }
}

TEST(DriverBarStart, KeyAndMeterChangesInsideASystem) {
    const std::string m68 = R"(\generalmeter{\meterfrac{6}{8}}%)";
    struct Case { bool key; bool meter; int meterdenp; Lines expected; };
    const Case cases[] = {
        {true, false, 8,
         {R"(\xbar\addspace{-\afterruleskip}\generalsignature{-3}%)",
          R"(\zchangecontext\addspace{-.5\afterruleskip}%)"}},
        {true, true, 8, {m68, R"(\generalsignature{-3}%)", R"(\xchangecontext%)"}},
        {false, true, 8, {m68, R"(\newtimes0%)"}},
        {false, true, 0, {R"(\xbar)"}},
    };
    for (const Case& c : cases) {
        BarFixture f;
        // Bit 28 on the first note of voice 1 announces the key change. The new key is set below
        // in every case, so the curkey check also proves that it is ignored without the bit.
        if (c.key) f.nr.nflag1[1][1] = kor::ibset(0, 28);
        f.st->cmds.newkey = -3;
        // A numerator other than 0 marks a meter change as waiting. The pair ending in p is what
        // gets printed, and a printed denominator of 0 gives no meter line, though the change
        // still counts as used up.
        f.sc.meternum = c.meter ? 6 : 0;
        f.sc.meterden = 8;
        f.sc.meternump = 6;
        f.sc.meterdenp = c.meterdenp;
        bar_start(*f.st, false);
        EXPECT_EQ(f.lines(), c.expected);
        EXPECT_EQ(f.sc.curkey, c.key ? -3 : 0);
        EXPECT_EQ(f.sc.meternum, 0);
    }
}

TEST(DriverBarStart, RepeatsAtASystemStart) {
    BarFixture f;
    f.next_system();
    f.flag(1, 5);
    f.flag(1, 6);
    // The second argument says that this bar begins a system, which makes bar_start read the
    // layout records prepared above.
    bar_start(*f.st, true);
    // The right repeat closes the old line, the left one opens the new line.
    EXPECT_EQ(f.lines(), (Lines{R"(\setrightrepeat)", R"(\alaligne)", R"(\advance\barno-1\leftrepeat)"}));
    EXPECT_EQ(f.sc.sysfixed, 0.0f);   // its width went to the system that ended
    EXPECT_EQ(f.sc.isys, 2);
    EXPECT_FLOAT_EQ(f.sc.ptsperunit, 2.5f);
    EXPECT_EQ(f.sc.nextsysbar, 9);
}

// A clef change on the bar line of the upper piano staff.
struct ClefFixture : BarFixture {
    ClefFixture() {
        flag(1, 15);
        flag(2, 11);
        // Three bits from bit 12 up hold the clef number; 0 is also what clef_macro is given for
        // the expected sign.
        kor::setbits(nr.nflag2[2][1], 3, 12, 0);   // treble
        st->grid.nseg = 1;
        st->grid.segstep[1] = 16;                  // the previous bar ended in quarters
        st->bar.lastdur[2] = 16;
    }
};

TEST(DriverBarStart, ClefOnTheBarLineNeedsRoom) {
    ClefFixture f;
    bar_start(*f.st, false);
    // The number in the space line is left blank; the needed width and the natural one are kept in
    // space.xard instead.
    const Lines expected = {R"(\xardspace{    pt}%)", R"(\znotes|)" + clef_macro(0) + R"(\en%)"};
    const Lines l = f.lines();
    // Guards the indexing from both ends below: two clef lines, at least one \setclef,
    // \kornewclefs and the bar line.
    ASSERT_GE(l.size(), 5u);
    EXPECT_EQ(Lines(l.begin(), l.begin() + 2), expected);
    // Searching backwards from position 0 can only match at the start, so this is a prefix test
    // and leaves the rest of the line open.
    EXPECT_EQ(l[2].rfind(R"(\setclef)", 0), 0u) << l[2];
    EXPECT_EQ(l[l.size() - 2], R"(\kornewclefs)");
    EXPECT_EQ(l.back(), R"(\xbar)");
    // width 2.3 + 0.3 noteheads against sqrt(8) x 1 - 6 points available
    ASSERT_EQ(f.st->space.xard.size(), 1u);
    EXPECT_NEAR(f.st->space.xard[0].width, 6.0f + 15.6f, 1e-4);
    EXPECT_NEAR(f.st->space.xard[0].natural, 2.828427f, 1e-4);
    EXPECT_NEAR(f.sc.sysfixed, 21.6f, 1e-4);
    EXPECT_FALSE(kor::btest(f.nr.nflag2[1][1], 15));   // written once
    EXPECT_FALSE(kor::btest(f.nr.nflag2[2][1], 11));
}

TEST(DriverBarStart, ClefWithRoomEnoughOrAtAMovementBreak) {
    ClefFixture wide;
    wide.sc.ptsperunit = 10.0f;   // 28.3 - 6 points: room enough
    bar_start(*wide.st, false);
    EXPECT_EQ(wide.lines().front(), R"(\znotes|)" + clef_macro(0) + R"(\en%)");
    EXPECT_TRUE(wide.st->space.xard.empty());

    // At the system where a movement starts: no clef sign, no space, but the new clefs.
    ClefFixture moving;
    moving.next_system();
    moving.sc.movement.pending = true;
    moving.sc.movement.line = 2;
    bar_start(*moving.st, true);
    const Lines l = moving.lines();
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0].rfind(R"(\setclef)", 0), 0u) << l[0];
    EXPECT_EQ(l[1], R"(\kornewclefs)");
    EXPECT_EQ(l[2], R"(\newmovement00%)");
    EXPECT_TRUE(moving.st->space.xard.empty());

    // A movement waiting for a later system leaves this bar's clef as it is.
    ClefFixture later;
    later.sc.movement.pending = true;
    later.sc.movement.line = 3;
    bar_start(*later.st, false);
    EXPECT_EQ(later.lines().front(), R"(\xardspace{    pt}%)");
    EXPECT_EQ(later.lines()[1], R"(\znotes|)" + clef_macro(0) + R"(\en%)");
    EXPECT_TRUE(later.sc.movement.pending);
}

}  // namespace
}  // namespace korb
