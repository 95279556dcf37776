// Marks read into the note records: ornaments, dynamics, accidental shifts, user spaces
// and shifts, figures, literal TeX and macros.
#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "reader_fixture.hpp"

using readertest::Reader;

namespace {

TEST(ReaderOrnaments, TrillsAndTheirExtensions) {
    Reader r("c4 oT d oT2.5 e oTt f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.ntrill, 3);
    // A bare oT gets length 1, oT2.5 the number given. oTt sets bit 15 in place of 7 but still
    // takes a trill entry, the third.
    EXPECT_FLOAT_EQ(nr.trilllen[1], 1.0f);
    EXPECT_FLOAT_EQ(nr.trilllen[2], 2.5f);
    EXPECT_EQ(nr.trillnote[2], 2);
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 7));
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 23));
    EXPECT_TRUE(kor::btest(nr.ornword[1][3], 15));
    EXPECT_FALSE(kor::btest(nr.ornword[1][3], 7));
}

TEST(ReaderOrnaments, LettersEditorialAccidentalsAndSegno) {
    Reader r("c4 os d oes e og-3 f of g ofd /\n", 1, 80);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 1));
    EXPECT_TRUE(kor::btest(nr.ornword[1][2], 16));
    EXPECT_FALSE(kor::btest(nr.ornword[1][2], 14));
    EXPECT_TRUE(kor::btest(nr.ornword[1][3], 4));
    EXPECT_EQ(nr.segnoht, -3);
    EXPECT_TRUE(kor::btest(nr.ornword[1][4], 10));
    EXPECT_TRUE(kor::btest(nr.ornword[1][5], 14));
    EXPECT_FALSE(kor::btest(nr.ornword[1][5], 10));
}

TEST(ReaderOrnaments, InsideAnXtupletTheyGoToTheNoteBefore) {
    // The first c, d and e share one eighth, and a mark written between them is attached to the
    // note just read. The -3 of the segno is consumed but not kept.
    Reader r("c8x3 og-3 d oT e c4 c2 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 4));
    EXPECT_EQ(nr.segnoht, 0);                 // no segno height inside an xtuplet
    EXPECT_TRUE(kor::btest(nr.ornword[1][2], 7));
    EXPECT_EQ(nr.trillnote[1], 2);
    EXPECT_EQ(nr.notedur[1][3], 8);
}

TEST(ReaderOrnaments, RepeatModeCopiesOrnamentsButNotTheSegno) {
    // The colon turns the repeat on, so c, d and e each get a trill and ntrill reaches 3; the lone
    // o: turns it off before f is read.
    Reader r("c4 oT: d e o: f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.ornword[1][2], 7));
    EXPECT_TRUE(kor::btest(nr.ornword[1][3], 7));
    EXPECT_FALSE(kor::btest(nr.ornword[1][4], 7));   // "o:" ended the repeat on e
    EXPECT_EQ(nr.ntrill, 3);
    EXPECT_FALSE(r.st->notes.rd.ornrepeat);

    Reader g("c4 og d o: e f /\n");
    ASSERT_TRUE(g.block()) << g.console.str();
    EXPECT_FALSE(kor::btest(g.nr().ornword[1][2], 4));
}

TEST(ReaderOrnaments, SegnoFollowedByTheRepeatMark) {
    // The colon has to end the segno height and still start the repeat: og: leaves the height at
    // 0, og-2: makes it -2.
    const char* cases[][2] = {{"c4 og: d e f /\n", "0"}, {"c4 og-2: d e f /\n", "-2"}};
    for (const auto& c : cases) {
        Reader r(c[0]);
        ASSERT_TRUE(r.block()) << c[0] << r.console.str();
        auto& nr = r.nr();
        EXPECT_TRUE(kor::btest(nr.ornword[1][1], 4)) << c[0];
        EXPECT_EQ(nr.segnoht, std::stoi(c[1])) << c[0];
        EXPECT_TRUE(nr.rd.ornrepeat) << c[0];
        EXPECT_TRUE(kor::btest(nr.ornword[1][2], 23)) << c[0];   // the repeat reaches d
        EXPECT_FALSE(kor::btest(nr.ornword[1][2], 4)) << c[0];   // but not the segno
    }
}

TEST(ReaderOrnaments, ShiftedOrnamentRecord) {
    Reader r("c44 o.+2 d ze ou-1 e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.nornshift, 2);
    // One int holds the note in bits 0 to 7, the voice in 8 to 11, the level in 12 to 18, a number
    // for the ornament from 19, 11 for the dot, and 32 plus the shift from 25. So +2 is stored as
    // 34 and the -1 on the chord note as 31.
    int rec = nr.ornshiftrec[1];
    EXPECT_EQ(kor::getbits(rec, 8, 0), 1);
    EXPECT_EQ(kor::getbits(rec, 4, 8), 1);
    EXPECT_EQ(kor::getbits(rec, 7, 12), 29);
    EXPECT_EQ(kor::getbits(rec, 6, 19), 11);
    EXPECT_EQ(kor::getbits(rec, 7, 25), 34);
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 25));
    // after a chord note the ornament goes to the chord note
    EXPECT_TRUE(kor::btest(nr.chordorn[1], 8));
    EXPECT_EQ(kor::getbits(nr.ornshiftrec[2], 7, 12), 31);
    EXPECT_EQ(kor::getbits(nr.ornshiftrec[2], 7, 25), 31);
}

TEST(ReaderOrnaments, BadEndIsAnErrorStop) {
    Reader r("c4 osq d e f /\n");
    EXPECT_FALSE(r.block());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.console.str(), "Unexpected character at end of ornament: q\nReturn code 1\n");
}

// The numbers are the stored fields: vertical is 32 plus the shift, horizontal is 64 plus tenths,
// but 0 when no second number is given. -2+1.5 gives 30 and 79.
struct DynCase {
    const char* mark;
    int code, vertical, horizontal;
};

TEST(ReaderDynamics, CodesAndShifts) {
    const DynCase cases[] = {
        {"Dmf", 6, 32, 0},       {"Dp-2+1.5", 4, 30, 79}, {"Dpppp", 1, 32, 0},
        {"Dppp", 2, 32, 0},      {"Dpp", 3, 32, 0},       {"Df", 7, 32, 0},
        {"Dfp", 8, 32, 0},       {"Dsf", 9, 32, 0},       {"Dffff", 12, 32, 0},
        {"Dff+3", 10, 35, 0},
    };
    for (const auto& c : cases) {
        Reader r(std::string("c0 ") + c.mark + " /\n");
        ASSERT_TRUE(r.block()) << c.mark << r.console.str();
        auto& nr = r.nr();
        ASSERT_EQ(nr.ndyn, 1) << c.mark;
        int rec = nr.dynrec[1];
        EXPECT_EQ(kor::getbits(rec, 4, 0), 1) << c.mark;
        EXPECT_EQ(kor::getbits(rec, 8, 4), 1) << c.mark;
        EXPECT_EQ(kor::getbits(rec, 4, 12), c.code) << c.mark;
        EXPECT_EQ(kor::getbits(rec, 6, 17), c.vertical) << c.mark;
        EXPECT_EQ(kor::getbits(rec, 7, 24), c.horizontal) << c.mark;
        // Bits 16 and 23 say whether each shift was given, so a missing horizontal shift, stored
        // as 0, can be told from a real one.
        EXPECT_EQ(kor::btest(rec, 16), c.vertical != 32) << c.mark;
        EXPECT_EQ(kor::btest(rec, 23), c.horizontal != 0) << c.mark;
        EXPECT_TRUE(kor::btest(nr.nflag3[1][1], 26));
    }
}

struct AccCase {
    const char* note;
    int vertical, horizontal;
    int level;   // the note's level tells whether the sign was an octave shift
};

TEST(ReaderAccidentals, ShiftFields) {
    // Horizontal shifts count in twentieths around 64, so -.5 gives 54 and 1 gives 84; vertical
    // ones count around 32. With > or < only the horizontal field is filled and the vertical one
    // stays 0.
    const AccCase cases[] = {
        {"c44s+2-.5", 34, 54, 29},
        {"c44s>1", 0, 84, 29},
        {"c44f<.5", 0, 54, 29},
        {"c4s+4", 0, 0, 36},   // no second number: an octave shift, then the octave digit
    };
    for (const auto& c : cases) {
        Reader r(std::string(c.note) + " c2. c /\n");
        ASSERT_TRUE(r.block()) << c.note << r.console.str();
        int acc = r.nr().accword[1][1];
        // In c4s+4 the character at index 3 is the plus, not the sign; 2 is still right because
        // anything but an f selects it.
        EXPECT_EQ(kor::getbits(acc, 2, 0), c.note[3] == 'f' ? 1 : 2) << c.note;
        EXPECT_EQ(kor::getbits(acc, 6, 4), c.vertical) << c.note;
        EXPECT_EQ(kor::getbits(acc, 7, 10), c.horizontal) << c.note;
        EXPECT_EQ(r.nr().pitchlev[1][1], c.level) << c.note;
    }
}

TEST(ReaderUserSpaces, SpacesShiftsAndTheBarEnd) {
    // X2p and X1.5 are spaces, listed by time; X: and XS are shifts, listed per voice. XP-3 adds
    // to neither count. The X1p before the slash has no note after it, so it becomes a shift, bit
    // 18 on the last f, and not a space on slot 9.
    Reader r("c4 X2p d X1.5 e XP-3 f X:1p | c X: d XS-2p e f X1p /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.nuspace, 2);
    EXPECT_FLOAT_EQ(nr.uspacewidth[1], 2.0f);
    EXPECT_EQ(nr.uspacetime[1], 16);
    EXPECT_TRUE(kor::btest(nr.ornword[1][2], 26));
    EXPECT_FLOAT_EQ(nr.uspacewidth[2], 9.0f);   // 1.5 noteheads of 6 points
    // ":" shifts, the one-time "S" shift, and the space before the last "/"
    ASSERT_EQ(nr.nushift[1], 3);
    EXPECT_FLOAT_EQ(nr.ushift[1][1], 1.0f);
    EXPECT_TRUE(kor::btest(nr.nflag3[1][5], 16));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][5], 17));
    EXPECT_FLOAT_EQ(nr.ushift[1][2], -2.0f);
    EXPECT_TRUE(kor::btest(nr.nflag3[1][7], 15));
    EXPECT_FLOAT_EQ(nr.ushift[1][3], 1.0f);
    EXPECT_TRUE(kor::btest(nr.nflag3[1][8], 18));
    EXPECT_FALSE(kor::btest(nr.ornword[1][9], 26));
    EXPECT_FALSE(r.st->notes.rd.beatshift);
}

TEST(ReaderUserSpaces, BeatShiftRepeatsAtEachChangeOfValue) {
    // Each run of equal values gets its own entry of 2 points: c8 d, then c4, then e8 f. Bit 16
    // marks where a run begins and 17 where it ends. The bare X: stops this before the last c4.
    Reader r("X:2p c8 d c4 e8 f X: c4 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.nflag3[1][1], 16));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][2], 17));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][3], 16));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][4], 16));
    EXPECT_EQ(nr.nushift[1], 3);
    EXPECT_FLOAT_EQ(nr.ushift[1][3], 2.0f);
}

TEST(ReaderFigures, FiguresOfTheFirstVoice) {
    // The 6 in the second staff is not recorded, so nfig is 3. x14 delays #6 by one quarter: d
    // starts at 16 and the figure lands at 32. A delayed figure does not set hasfig for its note.
    Reader r("c4 6 d x14#6 e 7_b f /\nc4 6 d e f /\n", 2);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.nfig, 3);
    EXPECT_EQ(nr.figtime[1], 0);
    EXPECT_EQ(nr.figtext[1], "6     ");
    EXPECT_EQ(nr.hasfig[1], 1);
    EXPECT_EQ(nr.figtime[2], 32);   // a quarter after the start of d
    EXPECT_EQ(nr.figoffset[2], 16);
    EXPECT_EQ(nr.figtext[2], "#6    ");
    EXPECT_EQ(nr.hasfig[2], 0);
    EXPECT_EQ(nr.figtext[3], "7_b   ");
}

TEST(ReaderLiterals, OneTwoAndThreeBackslashes) {
    // The input holds one, two and three backslashes. One ties the text to the next note, d; two
    // send it to the preamble; three write it to the main lines. The last two get a closing %.
    Reader r("c4 \\mark\\ d \\\\input defs\\ e \\\\\\relax\\ f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.nlit, 1);
    EXPECT_EQ(nr.littext[1], "\\mark");
    EXPECT_EQ(nr.litlen[1], 5);
    EXPECT_EQ(nr.litnote[1], 2);
    EXPECT_TRUE(kor::btest(nr.nflag2[1][2], 16));
    EXPECT_EQ(nr.rd.literal_preamble, (std::vector<std::string>{"\\input defs%"}));
    EXPECT_EQ(r.st->out.mainlines, (std::vector<std::string>{"\\relax%"}));
}

TEST(ReaderMacros, StoredMacroIsPlayedLater) {
    // The definition runs over a line end until the lone M. Its notes count only when MP3 plays
    // them: four quarters, 64 units.
    Reader r("MS3 c4 d\ne f M /\nMP3 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().nn[1], 0);   // stored, not read
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().nn[1], 4);
    EXPECT_EQ(r.nr().pitchlev[1][4], 4);
    EXPECT_EQ(r.nr().voicetime[1], 64);
}

TEST(ReaderMacros, RecordedMacroIsReadAsItIsRecorded) {
    // The lone M ends the recording after c4 d, so two plays of this two-note macro give the four
    // notes of the second block.
    Reader r("MR1 c4 d M e f /\nMP1 MP1 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().nn[1], 4);
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().nn[1], 4);
}

TEST(ReaderNumbers, NumberMissingIsAPlainStop) {
    // The plus of a rest needs a number after it. This stop gives status 2, where the bad ornament
    // end above gives status 1 and prints a return code.
    Reader r("c4 d e r+ /\n");
    EXPECT_FALSE(r.block());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.console.str(), "Found \" \" instead of number\nStop - Program terminated.\n");
}

}  // namespace
