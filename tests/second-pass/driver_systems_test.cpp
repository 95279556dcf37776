// System and page starts: note-group macros, break lines, movements and the end of the piece.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "second-pass/driver/systems.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

using Lines = std::vector<std::string>;

// Two pages of two systems each, one staff, no titles waiting.
struct ScoreFixture {
    // Declared first because the reference below is bound into this object while the fixture is
    // being built.
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();
    ScoreState& sc = st->score;
    ScoreFixture() {
        sc.nv = 1;
        sc.staffsep = {' ', '&'};
        sc.musicpts = 20;
        sc.hsize = 500.0f;
        sc.afterruleskip = 1.0f;
        // The skip at a page end is the page's gap x tbase / tnormal, so page 1 gives 4.0 x 0.25 /
        // 0.5 = 2.0.
        sc.tnormal = 0.5f;
        sc.tbase = 0.25f;
        // Entry 0 is a filler. The two pages differ in gap and staff distance, so the output shows
        // which page a value was taken from.
        sc.pages = {kor::PageRecord{}, {2, 4.0f, 12.0f}, {2, 1.0f, 8.0f}};
        sc.interstaff = 12.0f;
        sc.spacefac = 1.0f;
        sc.sysbars = 2;
        sc.sysskips = 100.0f;
    }
    Lines lines() const { return st->out.mainlines; }
};

TEST(DriverSystems, NoteGroupMacroWidths) {
    ScoreFixture f;
    f.sc.spacefac = 1.8f;
    f.sc.spacexp = 0.0f;
    // At exponent 0 the width is spacefac x sqrt(d / 2), so d = 2 gives the factor itself, 1.80.
    EXPECT_EQ(group_macro_line(f.sc, 3), R"(\def\notes{\vnotes1.80\elemskip}%)");   // d = 2
    // Here sqrt(8 / 2) = 2 doubles the factor to 3.60, and below sqrt(1.5 / 2) = 0.87 brings it
    // down to 1.56.
    EXPECT_EQ(group_macro_line(f.sc, 7), R"(\def\NOtes{\vnotes3.60\elemskip}%)");   // d = 8
    EXPECT_EQ(group_macro_line(f.sc, 2), R"(\def\dummy{\vnotes1.56\elemskip}%)");   // d = 1.5
    f.sc.spacefac = 1.0f;
    f.sc.spacexp = 0.5f;
    // Number 9 has d = 16, so the uniform width would be sqrt(16 / 2) = 2.83. An exponent of 0.5
    // takes the square root of that again, 1.68, which narrows long notes against short ones.
    EXPECT_EQ(group_macro_line(f.sc, 9), R"(\def\NOTes{\vnotes1.68\elemskip}%)");   // sqrt(8)^0.5
}

TEST(DriverSystems, UniformLawDefinesEachMacroOnce) {
    ScoreFixture f;
    // Bit n of the mask asks for the macro with number n in group_macro_line, so bit 3 is \notes
    // and bit 9 is \NOTes.
    const int notes = 1 << 3, quarters = 1 << 9, halves = 1 << 11;
    struct Step { float spacexp; int mask; int defined; };
    const Step steps[] = {
        {0.0f, notes | quarters, 2},    // first system: all of them
        {0.0f, notes | quarters, 0},    // same law, same macros: nothing again
        {0.0f, quarters | halves, 1},   // only the new one
        {0.4f, quarters, 1},            // another law: defined anew ...
        {0.0f, quarters, 1},            // ... and so again under the uniform law
    };
    // One fixture serves all steps on purpose: what counts is the memory of macros defined for
    // earlier systems.
    for (const Step& s : steps) {
        f.sc.isys += 1;
        f.sc.spacexp = s.spacexp;
        f.sc.macromask = s.mask;
        // Clearing the output makes the line count that of this step alone; the memory of defined
        // macros is kept elsewhere and survives.
        f.st->out.mainlines.clear();
        define_group_macros(f.sc, f.st->out);
        EXPECT_EQ(static_cast<int>(f.lines().size()), s.defined) << "system " << f.sc.isys;
    }
}

TEST(DriverSystems, SystemBreakForms) {
    struct Case {
        bool key;
        int meter;        // pending meter numerator, 0 none
        int meterdenp;
        bool movement;
        Lines expected;
    };
    const std::string m34 = R"(\generalmeter{\meterfrac{3}{4}}%)";
    // A meter change is printed twice, at the end of the old line and at the start of the new one;
    // a key signature is printed here only at the old end. A printed denominator of 0 or a pending
    // movement leaves the plain break.
    const Case cases[] = {
        {false, 0, 4, false, {R"(\alaligne)"}},
        {true, 0, 4, false,
         {R"(\xbar\addspace{-\afterruleskip}\generalsignature{-2}%)", R"(\advance\barno-1%)",
          R"(\xchangecontext\addspace{-\afterruleskip}\def\writezbarno{}\zalaligne%)"}},
        {true, 3, 4, false,
         {R"(\xbar\addspace{-\afterruleskip}\generalsignature{-2}%)", R"(\advance\barno-1%)", m34,
          R"(\xchangecontext\addspace{-\afterruleskip}\def\writezbarno{}\zalaligne%)",
          R"(\addspace{-\afterruleskip}%)", m34, R"(\zchangecontext)"}},
        {false, 3, 4, false,
         {m34, R"(\let\bnat\barnoadd\def\barnoadd{\empty}%)",
          R"(\xchangecontext\addspace{-\afterruleskip}\zalaligne\let\barnoadd\bnat)", m34,
          R"(\addspace{-\afterruleskip}\zchangecontext)"}},
        {false, 3, 0, false, {R"(\alaligne)"}},
        {false, 3, 4, true, {R"(\alaligne)"}},
    };
    for (const Case& c : cases) {
        ScoreFixture f;
        // The key is already the new one at this point, and keychange only says that it has to be
        // shown.
        f.sc.curkey = -2;
        f.sc.keychange = c.key;
        f.sc.meternum = c.meter;
        f.sc.meterden = 4;
        f.sc.meternump = 3;
        f.sc.meterdenp = c.meterdenp;
        f.sc.movement.pending = c.movement;
        system_break(*f.st);
        EXPECT_EQ(f.lines(), c.expected) << c.key << c.meter << c.meterdenp << c.movement;
        // Holds as well for the cases that print no meter, so a change passed over here cannot
        // turn up at a later bar.
        EXPECT_EQ(f.sc.meternum, 0);   // a pending meter is consumed
    }
}

TEST(DriverSystems, PageBreakEndsOldPageAndOpensNewOne) {
    ScoreFixture f;
    // An open volta must be closed before the piece is stopped, so its line comes first and the
    // flag goes down.
    f.sc.voltaopen = true;
    page_break(*f.st);
    // The skip closes page 1 with that page's gap, while the staff distance of 8.0 and the title
    // gap of 1.0 already come from page 2. The page number therefore has to advance between the
    // two halves.
    const Lines expected = {
        R"(\endvoltabox%)",
        R"(\stoppiece%)",
        R"(\vskip2.0\Interligne\eject%)",   // 4.0 x 0.25 / 0.5
        R"(\interstaff{8.0}\contpiece)",
        R"(\znotes\zcharnote{16}{\titles{1.0}{}{0}{}{0}{}{0}}\en%)",
    };
    EXPECT_EQ(f.lines(), expected);
    EXPECT_EQ(f.sc.ipage, 2);
    EXPECT_FALSE(f.sc.voltaopen);
}

TEST(DriverSystems, OldPageEndsByKeyMeterOrMovement) {
    struct Case { bool key; bool meter; bool movement; Lines ending; };
    // A pending movement overrides both key and meter: the page ends with a plain \stoppiece and
    // neither change is shown there.
    const Case cases[] = {
        {true, false, false,
         {R"(\xbar\addspace{-\afterruleskip}\generalsignature{-1}%)",
          R"(\zchangecontext\addspace{-\afterruleskip}\def\writezbarno{}\zstoppiece%)"}},
        {true, false, true, {R"(\stoppiece%)"}},
        {false, true, true, {R"(\stoppiece%)"}},
    };
    for (const Case& c : cases) {
        ScoreFixture f;
        f.sc.curkey = -1;
        f.sc.keychange = c.key;
        f.sc.meternum = c.meter ? 3 : 0;
        f.sc.meterden = 4;
        f.sc.meternump = 3;
        f.sc.meterdenp = 4;
        f.sc.movement.pending = c.movement;
        page_break(*f.st);
        // Only the ending differs between the cases; the eject and the opening of page 2 are the
        // same three lines.
        Lines expected = c.ending;
        expected.push_back(R"(\vskip2.0\Interligne\eject%)");
        expected.push_back(R"(\interstaff{8.0}\contpiece)");
        expected.push_back(R"(\znotes\zcharnote{16}{\titles{1.0}{}{0}{}{0}{}{0}}\en%)");
        EXPECT_EQ(f.lines(), expected) << c.key << c.meter << c.movement;
    }
}

TEST(DriverSystems, PageBreakWithMeterChange) {
    ScoreFixture f;
    f.sc.meternum = 2;
    f.sc.meterden = 4;
    f.sc.meternump = 2;
    f.sc.meterdenp = 4;
    f.sc.pages[1].interstaff = 25.0f;   // the old page was filled with \vfill
    f.sc.pagefill = true;
    // A positive value is a waiting request for another staff distance. It scales the 8.0 of the
    // new page by 1.5 / 1.0 to 12.0 and is made negative afterwards, so that it applies once.
    f.sc.interstaffreq = 1.5f;
    f.sc.interstaffref = 1.0f;
    page_break(*f.st);
    const std::string m24 = R"(\generalmeter{\meterfrac{2}{4}}%)";
    // The meter stands at the foot of the old page and again after \contpiece, where \newtimes2
    // follows it. The eject is a \vfill because of the old page's 25, although the new page has an
    // ordinary distance.
    const Lines expected = {
        m24,
        R"(\xchangecontext\addspace{-\afterruleskip}\let\bnat\barnoadd%)",
        R"(\def\barnoadd{\let\barnoadd\bnat}\zstoppiece%)",
        R"(\vfill\eject%)",
        R"(\interstaff{12.0}\contpiece)",   // 8.0 x 1.5 / 1.0
        m24,
        R"(\newtimes2%)",
        R"(\znotes\zcharnote{16}{\titles{1.0}{}{0}{}{0}{}{0}}\en%)",
    };
    EXPECT_EQ(f.lines(), expected);
    EXPECT_EQ(f.sc.meternum, 0);
    EXPECT_LT(f.sc.interstaffreq, 0.0f);
}

// A system start after the first: S3 record and the next system's first bar.
TEST(DriverSystems, SecondSystemStartWithFigures) {
    ScoreFixture f;
    f.sc.figures = true;
    // The entry for a system lies one place behind its number, so the 6 belongs to system 1.
    // Starting system 2 writes that 6 to the \fixdrop lines and adds a new entry 3 with the
    // standard 4.
    f.sc.figdrop = {4, 4, 6};   // system 1 was raised to 6
    f.sc.isys = 1;
    f.sc.isyspage = 1;
    f.sc.ibarcnt = 3;
    f.sc.nextsysbar = 3;
    // The 512 in the record is 1 << 9, so \NOTes is the one macro defined. With factor 1 and
    // exponent 0 its width is sqrt(16 / 2) = 2.83. The 5 after the record is the next system's
    // first bar.
    f.sc.layout.open("x\n1\n1 2 3 4 5 6 7 8 9 16 16 0\n"
                     "    2  0.800E+02  0.900E+00  0.000E+00  0.100E+01  0.000E+00      512\n    5\n");
    f.sc.layout.reader().read_head();
    // An open request of the old system, which must move to askvals before the counters turn to
    // system 2.
    f.st->space.sysask = {{4.0f, 1.0f}};
    system_start(*f.st);
    const Lines expected = {R"(\fixdrop%)", R"(\def\NOTes{\vnotes2.83\elemskip}%)", R"(\alaligne)"};
    EXPECT_EQ(f.lines(), expected);
    EXPECT_EQ(f.sc.isys, 2);
    EXPECT_EQ(f.sc.isyspage, 2);
    EXPECT_EQ(f.sc.nextsysbar, 5);
    EXPECT_EQ(f.st->space.askvals.size(), 1u);   // the old system was closed
    EXPECT_EQ(f.sc.fixdrop_lines, Lines{R"(\figdrop= 6      \or%)"});
    EXPECT_EQ(f.sc.figdrop[3], 4);
    // Music size x 2.98156 / line width x the 80 from the new record, about 9.54, so the slope
    // factor has to be set after that record is read.
    EXPECT_NEAR(f.sc.slopefac, 20.0f * 2.98156f / 500.0f * 80.0f, 1e-4);
}

TEST(DriverSystems, MovementBreakAtSystemStart) {
    ScoreFixture f;
    f.sc.isys = 1;
    f.sc.isyspage = 1;
    f.sc.nextsysbar = 3;
    f.sc.ibarcnt = 3;
    f.sc.meternump = 3;
    f.sc.meterdenp = 4;
    f.sc.keychange = true;
    f.sc.curkey = 2;
    // The movement is pending for system 2, the one entered here. The 12 goes into \newmovement,
    // in braces because it has two digits, and 0.1 of the 500 point line becomes the indent of
    // 50pt.
    f.sc.movement = {true, 2, 12, 0.1f, true, false};
    f.sc.layout.open("x\n1\n1 2 3 4 5 6 7 8 9 16 16 0\n 2 80.0 0.9 0.0 1.0 0.1 0\n");
    f.sc.layout.reader().read_head();
    system_start(*f.st);
    // Key and meter are written by the movement itself, so the line break after them stays a plain
    // \alaligne even though keychange is set. The indent has to come before that break to affect
    // the new line.
    const Lines expected = {
        R"(\advance\barno1\startbarno\barno%)",
        R"(\newmovement{12}0%)",
        R"(\generalmeter{\meterfrac{3}{4}}%)",
        R"(\generalsignature{2}%)",
        R"(\parindent 50pt)",
        R"(\alaligne)",
        R"(\startbarno1)",
    };
    EXPECT_EQ(f.lines(), expected);
    EXPECT_FALSE(f.sc.movement.pending);
    EXPECT_EQ(f.sc.nextsysbar, 3);   // the layout file ended: the old value stays
    EXPECT_FLOAT_EQ(f.sc.curindent, 0.1f);
}

// An upward slur open in the top voice at a system start lifts the bar number above it.
TEST(DriverSystems, BarNumberRaiseOverAnOpenSlur) {
    struct Case { int key; int ibarcnt; int slurlevel; Lines expected; };
    // The raise is the slur level less the clef level of 35 less 0.5: level 40 gives 4.5 and level
    // 50 gives 14.5. Level 39 would give 3.5, the standard value, which is also what the line
    // after the break restores.
    const Case cases[] = {
        {0, 3, 40, {R"(\def\raisebarno{4.5\internote}%)", R"(\alaligne)", R"(\def\raisebarno{3.5\internote}%)"}},
        {0, 3, 39, {R"(\alaligne)"}},    // level 39 already clears 35 + 3 + 1
        {3, 12, 45, {R"(\alaligne)"}},   // three sharps beside a 2-digit number: no raise
        {1, 12, 50, {R"(\def\raisebarno{14.5\internote}%)", R"(\alaligne)", R"(\def\raisebarno{3.5\internote}%)"}},
    };
    for (const Case& c : cases) {
        ScoreFixture f;
        f.sc.isys = 1;
        f.sc.isyspage = 1;
        f.sc.ibarcnt = c.ibarcnt;
        f.sc.nextsysbar = c.ibarcnt;
        f.sc.curkey = c.key;
        f.sc.fullbarlen = 64;
        f.sc.lenbar = 64;
        f.sc.ibar = 1;
        f.st->notes.nvmx[1] = 1;
        // The clef level of the top voice is the base of the sum: the slur has to lie above 35 + 3
        // + 1 = 39 to count.
        f.st->notes.clefpos[1][0] = 35;
        f.st->slurs.slurlevel = c.slurlevel;
        f.sc.layout.open("x\n1\n1 2 3 4 5 6 7 8 9 16 16 0\n 2 80.0 0.9 0.0 1.0 0.0 0\n");
        f.sc.layout.reader().read_head();
        system_start(*f.st);
        EXPECT_EQ(f.lines(), c.expected) << c.key << " " << c.ibarcnt;
        EXPECT_FALSE(f.sc.raiseset);
        // The level is cleared whether or not a raise was written, so the next system start does
        // not see this slur again.
        EXPECT_EQ(f.st->slurs.slurlevel, 0);
    }
}

TEST(DriverSystems, MovementBreakWithBadEndLetterStops) {
    ScoreFixture f;
    f.sc.isys = 1;
    // A movement break finishes the music before it with the sign for the end letter, so a letter
    // it does not know cannot be passed over and stops the run.
    f.sc.endbarcode = 'x';
    f.sc.movement.pending = true;
    f.sc.layout.open("x\n1\n1 2 3 4 5 6 7 8 9 16 16 0\n 2 80.0 0.9 0.0 1.0 0.1 0\n");
    f.sc.layout.reader().read_head();
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        system_start(*f.st);
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_error);
    }
    EXPECT_EQ(out.str(), "\nIllegal end symbol before \"/\"\nReturn code 1\n");
}

TEST(DriverSystems, EndOfPieceByEndLetter) {
    struct Case { char letter; bool fill; Lines expected; const char* console; };
    // The letters E and D both end in \Endpiece, but D is reported on the console first and the
    // run goes on. The letters r and d put their sign before \endpiece, and b has none.
    const Case cases[] = {
        {'E', false, {R"(\Endpiece)", R"(\vskip2.0\Interligne\eject\endmuflex)", R"(\bye)"}, ""},
        {'r', true, {R"(\setrightrepeat\endpiece)", R"(\vfill\eject\endmuflex)", R"(\bye)"}, ""},
        {'d', true, {R"(\setdoublebar\endpiece)", R"(\vfill\eject\endmuflex)", R"(\bye)"}, ""},
        {'b', true, {R"(\endpiece)", R"(\vfill\eject\endmuflex)", R"(\bye)"}, ""},
        {'D', true, {R"(\Endpiece)", R"(\vfill\eject\endmuflex)", R"(\bye)"},
         "R? , ? not \"d\",\"r\",or\"b\"; rptfq2:D\n"},
    };
    for (const Case& c : cases) {
        ScoreFixture f;
        f.sc.endbarcode = c.letter;
        // Chooses between stretching the last page with \vfill and the skip computed from its gap,
        // 4.0 x 0.25 / 0.5 = 2.0.
        f.sc.pagefill = c.fill;
        std::istringstream in;
        std::ostringstream out;
        kor::ConsoleRedirect redirect(in, out);
        end_of_piece(*f.st);
        EXPECT_EQ(f.lines(), c.expected) << c.letter;
        EXPECT_EQ(out.str(), c.console);
    }
}

}  // namespace
}  // namespace korb
