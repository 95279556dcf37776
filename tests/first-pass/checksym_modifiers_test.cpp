// Note modifiers, chord notes, xtuplets and grace groups as the checker reads them.
#include <string>
#include <vector>

#include "checker_fixture.hpp"

namespace kora {
namespace {

// Each of these blocks adds up to 64 units, one whole note, so that a wrong bar length cannot hide
// how the modifier is read. A note without a duration digit repeats the last one: c4d+1.5 c8 c2 is
// 24 + 8 + 32, and in c4s+2-1.5 c c2 the bare c is another quarter, 16 + 16 + 32. Grace notes and
// chord notes add nothing to the sum. Keep to this when adding a case.
TEST_F(CheckerErrors, ModifiersThatAreAccepted) {
    accept({
        "c4s+2-1.5 c c2 /\n",     // a sharp shifted up 2 and left 1.5
        "c4f<1.5 cn>.5 c2 /\n",   // horizontal accidental shifts
        "c4d+1.5 c8 c2 /\n",      // a shifted dot
        "c4d-1+.5 c8 c2 /\n",     // a dot shifted both ways
        "c4ulare d++ e-- f /\n",  // letters and octave shifts
        "c0 zc+2 /\n",            // an octave shift, then the octave digit
        "c0 zes+1-.5 zgn<1 zad /\n",
        "G3m1a b c c0 /\n",
        "GAWulxs2a+n b3fs c0 /\n",
    });
}

// After an accidental a single signed digit is not a shift: it takes a second signed number, as in
// c4s+2-1.5, to make the pair an accidental shift.
TEST_F(CheckerTest, SignBeforeAnOctaveDigitWarns) {
    header(1);
    const Checked r = check("c4s+2 d c2 /\n");   // "+2" is an octave shift and the octave 2
    // The report has the wording of an error but is only a warning, so the status must stay 0
    // while the text is still there.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.error(), "ERROR in line 1, bar 1: Before version 1.2, +/- was ignored if octave was");
    // Columns count from 1: c, 4, s and + come first, which puts the digit 2 in column 5.
    EXPECT_EQ(r.column(), 5);
}

TEST_F(CheckerTest, XtupletsShareTheTimeOfTheirFirstNote) {
    struct Case {
        const char* block;
        // One entry per note or rest. The members of an xtuplet get 0 except the last, which
        // carries the time of the whole group: c8x3 d e gives 0, 0, 8, and c8 c4 c2 bring the bar
        // to 64. The figure, ornament, slur, chord note and X command between members add no
        // entries.
        std::vector<int> durations;
    };
    const Case cases[] = {
        {"c8x3 d e c8 c4 c2 /\n", {0, 0, 8, 8, 16, 32}},
        // "+x" after the dot is an octave shift, then the xtuplet of a dotted quarter
        {"c4d+x3 d e c4 c8 c c /\n", {0, 0, 24, 16, 8, 8, 8}},
        // marks between the members
        {"c4x3n+2-.5f 5 d os s1 e c4 c2 /\n", {0, 0, 16, 16, 32}},
        {"c4x3 d X2p \\x\\ zc e+ c4 c2 /\n", {0, 0, 16, 16, 32}},
        {"r4x2 r c4 c2 /\n", {0, 16, 16, 32}},
    };
    for (const Case& c : cases) {
        // Checking leaves its results in the state, so each case starts from a new one, and the
        // header has to be set up again after the replacement.
        ks = std::make_unique<KoraState>();
        header(1);
        const Checked r = check(c.block);
        // A rejected block has no durations worth comparing, so this stops the test at once and
        // prints the report.
        ASSERT_EQ(r.status, 0) << c.block << "\n" << r.out;
        EXPECT_EQ(r.durs[0][1], c.durations) << c.block;
    }
}

TEST_F(CheckerErrors, AccidentalAndDotShifts) {
    // A number out of range is marked at its last digit, as the 5 of +35 in column 6; a missing
    // number is marked at the character that stands in its place, as the x in column 5 of c4s<x.
    expect({
        {"c4s+35-1 /\n", "ERROR in line 1, bar 1: Vertical accidental shift must be less than 31", 6},
        {"c4s>4 /\n", "ERROR in line 1, bar 1: Horizontal accidental shift must be less than 3.15", 5},
        {"c4s+2-3.2 /\n", "ERROR in line 1, bar 1: Horizontal accidental shift must be less than 3.15", 0},
        {"c4>1 /\n", "ERROR in line 1, bar 1: Expected \"f\", \"s\", or \"n\" before \"<\" or \">\"", 0},
        {"c4s<x /\n", "ERROR in line 1, bar 1: Expected number after </> (accidental shift)", 5},
        {"c4s+2-x /\n", "ERROR in line 1, bar 1: Expected 2nd number of 2-number accidental shift)", 7},
        {"c4d+1+x /\n", "ERROR in line 1, bar 1: Expected number after 2nd +/- (shift dot)", 7},
    });
}

TEST_F(CheckerErrors, Xtuplets) {
    // The column is not at the same spot for all range errors. For x100, n+16 and s1+20 it is the
    // blank after the number, since the value is judged once its end is seen; for s+1+7 it is the
    // digit 7 itself.
    expect({
        {"c8x0 /\n", "ERROR in line 1, bar 1: First char after \"x\" in xtuplet must be \"1\"-\"9\"", 4},
        {"c8x100 /\n", "ERROR in line 1, bar 1: Xtuplet cannot have more than 99 notes", 7},
        {"c8x3q /\n", "ERROR in line 1, bar 1: Only legal characters here are \" \" or \"n\"", 5},
        {"c8x3n+16 /\n", "ERROR in line 1, bar 1: Number after \"n\" in xtup is out of range", 9},
        {"c8x3n+1-1.6 /\n", "ERROR in line 1, bar 1: Number after \"n\" in xtup is out of range", 0},
        {"c8x3n+1+1+1 /\n", "ERROR in line 1, bar 1: Only 2 numbers are allowed after \"n\" in xtup", 10},
        {"c8x3n+q /\n", "ERROR in line 1, bar 1: This character should be a digit or \".\"", 7},
        {"c8x3nq /\n", "ERROR in line 1, bar 1: Illegal character after \"n\" in xtup", 6},
        {"c8x3 d q /\n", "ERROR in line 1, bar 1: In xtup, this character is not allowed", 8},
        {"c8x3 d [ e /\n", "ERROR in line 1, bar 1: In xtup, this character is not allowed", 8},
        {"c8x3 dq e /\n", "ERROR in line 1, bar 1: Illegal option on xtuplet note", 7},
        {"c8x3 d1 e /\n", "ERROR in line 1, bar 1: Illegal option on xtuplet note", 7},
        {"c8x3 d of e /\n", "ERROR in line 1, bar 1: Fermata or segno not allowed in xtuplet", 9},
        {"c8x3 og d e /\n", "ERROR in line 1, bar 1: Fermata or segno not allowed in xtuplet", 7},
        {"c8x3 d 5 e /\n", "ERROR in line 1, bar 1: Figure in xtup only allowed on 1st note", 8},
        {"c8x3 x1234 d e /\n", "ERROR in line 1, bar 1: No floating figures in xtuplets", 6},
        {"c8x3 5q d e /\n", "ERROR in line 1, bar 1: Illegal character in figure in xtuplet", 7},
        {"c8x3 MP1 d e /\n", "ERROR in line 1, bar 1: Macros not yet allowed in xtuplets", 6},
        {"c8x3 s1+20 d e /\n", "ERROR in line 1, bar 1: Magnitude of slur height adjustment cannot exceed 15", 11},
        {"c8x3 sQ1 d e /\n", "ERROR in line 1, bar 1: Slur ID must be 2nd character in slur symbol", 8},
        {"c8x3 s+1+7 d e /\n", "ERROR in line 1, bar 1: Slur horiz shift must be in the range (-6.3,6.3)", 10},
        {"c8x3 XS d e /\n", "ERROR in line 1, bar 1: Not allowed in xtuplet", 7},
        {"c8x3 X: d e /\n", "ERROR in line 1, bar 1: Not allowed in xtuplet", 7},
    });
}

// The same figured triplet is checked first as the second line of a two-staff block, then as the
// only voice. The flag must be 0 and then 1, so it is the position that decides, not the figure.
TEST_F(CheckerTest, FigureOnAnXtupletCountsOnlyInVoiceOne) {
    header(2);
    const Checked r = check("c0 /\nc8x3 5 d e c8 c4 c2 /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ks->blk.figflag, 0);
    // The first half was set up for two staves, so the one-staff half needs a state of its own.
    ks = std::make_unique<KoraState>();
    header(1);
    ASSERT_EQ(check("c8x3 5 d e c8 c4 c2 /\n").status, 0);
    EXPECT_EQ(ks->blk.figflag, 1);
}

TEST_F(CheckerErrors, ChordNotes) {
    // The whole note c0 has already filled bar 1, so a fault in a chord note after it is reported
    // in bar 2. The xtuplet case has used up no time when its chord note is read and stays in bar
    // 1.
    expect({
        {"c0 zc+2.5 /\n", "ERROR in line 1, bar 2: Number after +/- must follow \"d,s,f,n\"", 7},
        {"c0 zc+12 /\n", "ERROR in line 1, bar 2: Number after +/- must follow \"d,s,f,n\"", 7},
        {"c0 zq /\n", "ERROR in line 1, bar 2: Illegal character in chord note", 6},
        {"c0 zc< /\n", "ERROR in line 1, bar 2: Must have \"f,s,n\" before \"<\" or \">\"", 5},
        {"c0 zcs<x /\n", "ERROR in line 1, bar 2: Expected a number to start here for accidental shift", 8},
        {"c0 zcq /\n", "ERROR in line 1, bar 2: Illegal character in chord note", 5},
        {"c0 zcs+.x /\n", "ERROR in line 1, bar 2: \".\" here must be followed by a digit", 9},
        {"c0 zcs+1+x /\n", "ERROR in line 1, bar 2: Expected a number here", 10},
        // Shifts the second pass could not store in their fields.
        {"c0 zcd+6.4 /\n", "ERROR in line 1, bar 2: Chord note dot shift must be less than 6.4", 10},
        {"c0 zcd+1-6.5 /\n", "ERROR in line 1, bar 2: Chord note dot shift must be less than 6.4", 12},
        {"c0 zcs+31+1 /\n", "ERROR in line 1, bar 2: Vertical accidental shift must be less than 31", 9},
        {"c0 zcs+3+3.2 /\n", "ERROR in line 1, bar 2: Horizontal accidental shift must be less than 3.15", 12},
        {"c0 zcs>3.2 /\n", "ERROR in line 1, bar 2: Horizontal accidental shift must be less than 3.15", 10},
        // Inside an xtuplet too: the second pass reads a chord note's shifts there.
        {"c44x3 zes+40+1 d e c4 c2 /\n", "ERROR in line 1, bar 1: Vertical accidental shift must be less than 31", 12},
    });
}

TEST_F(CheckerTest, ChordNoteShiftsAtTheirLimits) {
    header(1);
    const Checked r = check("c0 zcd+6.3-6.3 zes+30+3.1 zgf>3.1 /\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST_F(CheckerErrors, GraceGroups) {
    // The digit after G is the number of notes, so G2a q fails at q, where the second note name is
    // due. In the two cases that end the line too early the marker is on the closing slash; a slur
    // sign in between, as in Gxa ( /, does not count as the note.
    expect({
        {"G3ma b c c0 /\n", "ERROR in line 1, bar 1: A digit less than 5 must follow \"m\" in a grace note", 4},
        {"G3q /\n", "ERROR in line 1, bar 1: In grace, expected \"a\"-\"g\"", 3},
        {"G2a q /\n", "ERROR in line 1, bar 1: In grace, expected \"a\"-\"g\"", 5},
        {"Ga+1 /\n", "ERROR in line 1, bar 1: Only one of \"+-1234567\" allowed here in grace", 4},
        {"Gaq /\n", "ERROR in line 1, bar 1: Illegal character after note name in grace", 3},
        // a group for the note that follows may not end the line: the second pass has no note to put it on
        {"c0 G2a b /\n", "ERROR in line 1, bar 2: Grace notes must be followed by their note in the same line", 10},
        {"c2 d Gxa ( /\n", "ERROR in line 1, bar 2: Grace notes must be followed by their note in the same line", 12},
        // nor share that note with another group: the second pass writes one group before a note
        {"c44 G2a b Gf d e f /\n", "ERROR in line 1, bar 1: Only one grace group may stand before a note", 12},
    });
}

TEST_F(CheckerTest, GraceGroupsBeforeTheirNoteOrAfterTheNoteBefore) {
    header(1);
    // The note may stand beyond a bar line, as c0 does after G2a b |, or open an xtuplet, as e4x2
    // does. GAa and GWsa may close their lines because they belong to the note before, and GAa
    // does not clash with the group already standing before the same c0.
    const Checked r = check("c2 d G2a b | c0 GAa /\nc2 d GWsa /\nc44 d e f | G2a b c0 /\nc44 d Ga e4x2 f c4 /\n");
    EXPECT_EQ(r.status, 0) << r.out;
}

}  // namespace
}  // namespace kora
