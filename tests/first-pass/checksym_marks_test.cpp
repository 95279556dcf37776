// Beams, slurs, ornaments, figures, dynamics, user shifts and literal TeX.
#include <string>
#include <vector>

#include "checker_fixture.hpp"

namespace kora {
namespace {

// Counterpart of the refusals below: each input gets a fresh state, so a beam, slur or repeated
// ornament left open in one cannot affect the next. The two-part marks are balanced within their
// input: "oT:" is ended by "o:", and "X:2" by a bare "X:".
TEST_F(CheckerErrors, MarksThatAreAccepted) {
    accept({
        "[u c8 d e f ] c2 /\n",
        "[+3m2 c8 d ][ e f ]j c2 /\n",
        "c0 s1d+5+1.5 c0 )A /\n",
        "( c4 t c2 tB c4 /\n",
        "c4 oT: c o: c oes+3 c of /\n",
        "c4 og-12 c ofd c os: c o: /\n",
        "c4 x12ab 5 c 6 c 7 c /\n",
        "c0 Dmf+3+2.5 Dp Dffff-2 /\n",
        "c0 \\hbox{}\\ \\\\\\ab\\c\\ ? /\n",
        "X:2 c4 X: XB.5 XP-1 c4 XS2 c2 /\n",
    });
}

TEST_F(CheckerErrors, MarksOnTheNoteBeforeNeedOne) {
    expect({
        {"Dp d0 /\n", "ERROR in line 1, bar 1: Cannot put dynamic mark before first note in line", 1},
        {"  ou c0 /\n", "ERROR in line 1, bar 1: Cannot put ornament before first note in line", 3},
        {"s c0 s /\n", "ERROR in line 1, bar 1: Cannot put slur or tie before first note in line", 1},
        {"t1 c0 /\n", "ERROR in line 1, bar 1: Cannot put slur or tie before first note in line", 1},
        {"c0 s /\n) c0 /\n", "ERROR in line 2, bar 1: Cannot put slur or tie before first note in line", 1},
        {"c0 /\nc0 //\nDf c0 /\n", "ERROR in line 3, bar 1: Cannot put dynamic mark before first note in line", 1},
        {"c0 /\nc0 /\nc0 /\nop c0 /\n", "ERROR in line 4, bar 2: Cannot put ornament before first note in line", 1},
    }, 2);
    // "(" may open before the first note, unlike "s" and "t" above. A bar line does not cancel the
    // earlier note, so "Dp" right after "|" is accepted.
    accept({"( c0 ) /\n", "c0 | Dp c0 s /\n", "c0 s /\nc0 s /\n"});
}

// For a height or slope out of range the marker sits on the last digit: "[+34" gives column 4. The
// eleven nines do not fit a 32-bit int, yet must still end in the ordinary range report, at column
// 15.
TEST_F(CheckerErrors, ForcedBeams) {
    expect({
        {"[ [\n", "ERROR in line 1, bar 1: Started forced beam while another was open", 3},
        {"] c0 /\n", "ERROR in line 1, bar 1: Forced beam stop with no corresponding start", 2},
        {"c0 ][ /\n", "ERROR in line 1, bar 2: \"][\" can only go in forced beam", 5},
        {"[ c8 ]x /\n", "ERROR in line 1, bar 1: \"]\" must be followed by blank, \"j\", or \"[\"", 7},
        {"[m5 /\n", "ERROR in line 1, bar 1: Forced multiplicity for a beam must be 1, 2, 3, or 4", 3},
        {"[q /\n", "ERROR in line 1, bar 1: Illegal character after [", 2},
        {"[+34 c8 d ] c4 c2 /\n", "ERROR in line 1, bar 1: Forced beam height or slope must be in the range (-30,33)", 4},
        {"[+3-99999999999 c8 d ] c4 c2 /\n",
         "ERROR in line 1, bar 1: Forced beam height or slope must be in the range (-30,33)", 15},
    });
    // Both limits belong to the range, despite the parentheses in the message. The third number is
    // not held to it: 99 passes.
    accept({"[+33-30+99 c8 d ] c4 c2 /\n"});
}

TEST_F(CheckerTest, BeamHeightDigitsNeedASign) {
    header(1);
    const Checked r = check("[3 c8 d ] c4 c2 /\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.error(), "ERROR in line 1, bar 1: After \"[\", digits must now be preceeded by \"+\" or \"-\"");
    EXPECT_EQ(r.column(), 2);
    // The advice is printed after the report, and the return code line comes last, so the
    // comparison is made from the end of the output.
    const std::string tail =
        "You will have to edit older sources to meet this rqmt,\n"
        "but it was needed to allow 2-digit height adjustments.\n"
        "Sorry for the inconvenience.  --The Management\n"
        "Return code 1\n";
    // The output must be at least as long as the tail; otherwise the unsigned subtraction wraps
    // and substr throws.
    EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

// None of these marks has a note before it, yet the report names the fault inside the symbol, so
// that check must come before the one for a missing note. An excessive height is marked at the
// blank after the number (column 5 for "s+16"), an excessive horizontal shift on its last digit.
TEST_F(CheckerErrors, SlursAndTies) {
    expect({
        {"t+2 c0 /\n", "ERROR in line 1, bar 1: \"+|-\" for slur height only allowed in \"s\"-slurs", 2},
        {"s1Q c0 /\n", "ERROR in line 1, bar 1: Slur ID must be second character in slur symbol", 3},
        {"s+16 c0 /\n", "ERROR in line 1, bar 1: Magnitude of slur height adjustment cannot exceed 15", 5},
        {"s+15.6 c0 /\n", "ERROR in line 1, bar 1: Magnitude of slur height adjustment cannot exceed 15", 7},
        {"s+1+6.4 c0 /\n", "ERROR in line 1, bar 1: Slur horiz shift must be in range (-6.3,6.3)", 7},
        {"sq c0 /\n", "ERROR in line 1, bar 1: Illegal character in slur symbol", 2},
    });
    // The height limit is not a strict comparison with 15: 15.4 passes while 15.6 above is
    // refused. The horizontal limit of 6.3 is itself allowed.
    accept({"c0 s+15.4-6.3 /\n"});
}

// Bar 2 appears in most heads because c0 fills the 64-unit bar, so an ornament after it is read in
// the next bar although it belongs to the note before. The cases with c4 are still in bar 1; their
// column of 0 means it is not compared.
TEST_F(CheckerErrors, Ornaments) {
    expect({
        {"c0 oq /\n", "ERROR in line 1, bar 2: Illegal ornament", 5},
        {"c0 o: /\n", "ERROR in line 1, bar 2: Turned off repeated ornaments before they were on", 6},
        {"c0 o:x /\n", "ERROR in line 1, bar 2: Expected blank after \"o:\"", 6},
        {"c4 oT: c4 oT: c2 /\n", "ERROR in line 1, bar 1: Turned on repeated ornaments but already on", 0},
        {"c4 o.: c4 o(: c2 /\n", "ERROR in line 1, bar 1: Turned on repeated ornaments but already on", 0},
        {"c0 og og /\n", "ERROR in line 1, bar 2: Sorry, only one \"segno\" per input block", 8},
        {"c0 ogx /\n", "ERROR in line 1, bar 2: Illegal character in segno ornament symbol", 6},
        {"c0 oTab:x /\n", "ERROR in line 1, bar 2: Expected blank after \":\"", 9},
        {"c0 ofx /\n", "ERROR in line 1, bar 2: Illegal character after \"f\" in fermata ornament symbol", 6},
        {"c0 oex /\n", "ERROR in line 1, bar 2: Illegal character after \"e\" in edit. accid. symbol", 6},
        {"c0 o.x /\n", "ERROR in line 1, bar 2: Illegal character in ornament symbol", 6},
        {"c0 o.:x /\n", "ERROR in line 1, bar 2: \":\" must be followed by blank in \"o: \"", 7},
        {"c0 o.+96 /\n", "ERROR in line 1, bar 2: Ornament shift must be in the range (-32,95)", 8},
        {"c0 o.-32.6 /\n", "ERROR in line 1, bar 2: Ornament shift must be in the range (-32,95)", 10},
        {"c0 ou+99999999999 /\n", "ERROR in line 1, bar 2: Ornament shift must be in the range (-32,95)", 17},
    });
    accept({"c0 o.+95 /\n", "c0 o.-32 /\n"});
    // Two staves make the second line voice 2, where a segno is refused even as the block's first.
    expect({{"c0 /\nc0 og /\n", "ERROR in line 2, bar 2: segno can only be in voice 1", 5}}, 2);
}

TEST_F(CheckerErrors, Figures) {
    expect({
        {"5 c0 /\n", "ERROR in line 1, bar 1: Cannot put figure before first note in block", 1},
        {"c0 x12 c0 /\n", "ERROR in line 1, bar 2: Cannot have a blank here in floating figure", 6},
        // "x", a count, a note length, then the figure
        {"c4 x3n+9 c c c /\n", "ERROR in line 1, bar 1: You entered an invalid note value", 6},
        {"c4 x#8ab c c c /\n", "ERROR in line 1, bar 1: There must be a digit here", 5},
    });
    // "x18#6" reads as count 1, length 8, figure "#6"; "x09_6" as count 0, length 9, figure "_6".
    accept({"c4 x18#6 c c c /\n", "c4 x09_6 c c c /\n"});
}

// The pickup of 16 units is one quarter of the 64-unit bar, so the opening c4 completes it and the
// figure 6 falls at the start of the full bar.
TEST_F(CheckerTest, FiguresSetTheFigureFlag) {
    header(1, 64, 16);
    // At the start of the first full bar after a pickup a figure needs no note before it.
    ASSERT_EQ(check("c4 6 c0 /\nc0 #6 /\n").status, 0);
    EXPECT_EQ(ks->blk.figflag, 1);
}

// As with slurs, faults in the mark's own text are reported ahead of the missing note. The first
// signed number is the vertical offset, the second the horizontal one.
TEST_F(CheckerErrors, DynamicMarks) {
    expect({
        {"Dmff c0 /\n", "ERROR in line 1, bar 1: Illegal dynamic mark", 5},
        {"Dfffff c0 /\n", "ERROR in line 1, bar 1: Wrong length for dynamic mark", 7},
        {"Dp+32 c0 /\n", "ERROR in line 1, bar 1: Vertical offset for dynamic mark must be (-31,31)", 5},
        {"Dp+x c0 /\n", "ERROR in line 1, bar 1: Expected integer here for vertical offset", 4},
        {"Dp+3x c0 /\n", "ERROR in line 1, bar 1: Expected \"+\", \"-\", or blank here", 5},
        {"Dp+3+x c0 /\n", "ERROR in line 1, bar 1: Expected number here for horizontal offset", 6},
        {"Dp+3+6.4 c0 /\n", "ERROR in line 1, bar 1: Horizontal offset for dynamic mark must be (-6.3,6.3)", 8},
        {"Dp+3+1x c0 /\n", "ERROR in line 1, bar 1: There should be a blank here", 7},
    });
}

// A repeated letter is refused on the spot, at column 3 in "XPP1", but a clashing pair only once
// the symbol has ended, at the blank in column 5.
TEST_F(CheckerErrors, UserShifts) {
    expect({
        {"XPP1 c0 /\n", "ERROR in line 1, bar 1: Only one allowed per symbol", 3},
        {"X+x c0 /\n", "ERROR in line 1, bar 1: Expected a number here", 3},
        {"XPB1 c0 /\n", "ERROR in line 1, bar 1: Cannot have both \"P\" and \"B\" or \"S\" and \":\"", 5},
        {"XS:1 c0 /\n", "ERROR in line 1, bar 1: Cannot have both \"P\" and \"B\" or \"S\" and \":\"", 5},
        {"XP c0 /\n", "ERROR in line 1, bar 1: Must have either a number or a colon in \"X\" symbol", 3},
        {"X: c0 /\n", "ERROR in line 1, bar 1: Ended a group shift without starting one", 3},
        {"X:1 X:2 c0 /\n", "ERROR in line 1, bar 1: Started a group shift without stopping prior one", 8},
        {"Xq c0 /\n", "ERROR in line 1, bar 1: Not allowed in \"X\" symbol", 2},
    });
}

TEST_F(CheckerTest, ExtraSpaceGoesToTheBarBeingRead) {
    header(1);
    // A notehead is 0.3 of the music size: 6 points at size 20.
    ASSERT_EQ(check("X1.5 c0 X3p X-.5 c0 XP2 XB2 /\n").status, 0);
    // X1.5 is 1.5 noteheads of 6 points, hence 9.
    EXPECT_FLOAT_EQ(ks->lay.bar(1).extrapts, 9.0f);
    // After c0 the bar being read is 2: 3 points less half a notehead, 3 - 3 = 0.
    EXPECT_FLOAT_EQ(ks->lay.bar(2).extrapts, 0.0f);
    ks = std::make_unique<KoraState>();
    header(1);
    ks->bars.ibarcnt = 4;   // the fifth bar of the piece
    ASSERT_EQ(check("c0 X3p X-.5 c0 /\n").status, 0);
    // Bars are numbered through the piece: c0 fills bar 5, so both shifts land in bar 6.
    EXPECT_FLOAT_EQ(ks->lay.bar(6).extrapts, 0.0f);
}

TEST_F(CheckerErrors, LiteralTex) {
    // Unescaped, the input starts with four backslashes, and the marker is on the fourth. Three
    // are accepted in the first test.
    expect({{"\\\\\\\\abc\\ c0 /\n", "ERROR in line 1, bar 1: Literal TeX string cannot start with 4 backslashes", 4}});
    // 127 characters after the backslash on one line, one more on the next.
    const std::string longtex = "\\" + std::string(127, 'a') + "\nb\\ c0 /\n";
    // The opening backslash counts: 1 + 127 + the "b" makes 129. ErrorCase holds only a pointer,
    // so the string must outlive the call.
    expect({{longtex.c_str(), "ERROR in line 2, bar 1: TeX string must have <129 char, end with backslash", 0}});
    const std::string fits = "\\" + std::string(127, 'a') + "\n\\ c0 /\n";   // 128 exactly
    // Neither the line break nor the closing backslash counts towards the 128.
    accept({fits.c_str()});
}

}  // namespace
}  // namespace kora
