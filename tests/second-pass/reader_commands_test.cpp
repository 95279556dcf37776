// Block-level commands and slur and tie symbols as the block reader records them.
#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "reader_fixture.hpp"

using readertest::Reader;

namespace {

// Feeds short pieces of music text to a Reader and checks where each command ends up: as bits in
// the flags of a note, as fields of the score or command state, as packed slur records, or as
// finished lines in out.mainlines. Each call of block() reads one block, and state such as the key
// and open slurs carries over to the next, so the blocks of a test must be read in order. A read
// that stops returns false and leaves its status and console text in the Reader.
TEST(ReaderClefs, ChangeMarksTheNoteThatFollows) {
    Reader r("c4 d Cb e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    int w = nr.nflag2[1][3];
    EXPECT_TRUE(kor::btest(w, 11));
    // Bit 11 marks the change and bits 12 to 14 hold the clef, 6 for b. Entry 0 of clefpos is the
    // starting clef, so the first change goes to entry 1, at the time of two quarters, 2 x 16 =
    // 32.
    EXPECT_EQ(kor::getbits(w, 3, 12), 6);
    EXPECT_TRUE(kor::btest(w, 15));
    ASSERT_EQ(nr.nclefchange[1], 1);
    EXPECT_EQ(nr.cleftime[1][1], 32);
    EXPECT_EQ(nr.clefpos[1][1], 23);
}

TEST(ReaderClefs, ChangeBeforeTheFirstNoteReplacesTheStartClef) {
    Reader r("c4 d e f /\nC3 c4 d e f /\n", 2);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    // A clef ahead of the first note does not count as a change: it overwrites entry 0 and the
    // count stays at zero.
    EXPECT_EQ(nr.nclefchange[2], 0);
    EXPECT_EQ(nr.clefpos[2][0], 29);
    EXPECT_EQ(kor::getbits(nr.nflag2[2][1], 3, 12), 3);
    EXPECT_FALSE(kor::btest(nr.nflag2[2][1], 15));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][1], 15));   // the time mark goes to the top staff's note
}

TEST(ReaderRepeats, BarsAndTheEndOfBlockLetter) {
    Reader r("c4 d Rlr e f Rd /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.nflag2[1][3], 5));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][3], 6));
    // The block has four notes, so a bar sign after the last one is kept in the slot one past it.
    EXPECT_TRUE(kor::btest(nr.nflag2[1][5], 8));
    EXPECT_EQ(r.st->score.nextendbarcode, 'd');   // "Rd" stood right before the "/"
}

// The b is taken as an option and kept out of the text, which is padded to ten columns. The second
// volta follows the bar line, so its flags go to note 5, the first of the second bar.
TEST(ReaderVoltas, TextsAndOptions) {
    Reader r("V1 c4 d e f | Vb2. c d e f /\n", 1);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.nvolta, 2);
    EXPECT_EQ(nr.voltatext[1], "1         ");
    EXPECT_EQ(nr.voltatext[2], "2.        ");
    EXPECT_TRUE(kor::btest(nr.nflag2[1][1], 7));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][5], 9));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][5], 10));
}

TEST(ReaderMeter, ChangeAfterAPickup) {
    Reader r("m3/4/3/4/ c4 d e | f g a /\n", 1, 16);
    // Stands for a pickup from before this block. The new meter must cancel it, or six quarters,
    // 96 units, would not divide into two bars of 48.
    r.st->score.pickuplen = 16;
    r.st->score.firstblock = false;
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& sc = r.st->score;
    EXPECT_EQ(sc.pickuplen, 0);
    EXPECT_EQ(sc.lenbar, 48);
    EXPECT_EQ(sc.fullbarlen, 48);
    EXPECT_EQ(sc.meternum, 3);
    EXPECT_EQ(sc.meterdenp, 4);
    EXPECT_EQ(r.nr().blockbar, 2);
}

// Each number is one digit, except that a 1 takes the next digit with it, so m128128 reads as 12,
// 8, 12, 8; a plain 1 is written o. The bar length is 64 x num / den, here 12 x 64 / 8 = 96.
TEST(ReaderMeter, CompactForms) {
    struct Case { const char* music; int num, den, nump, denp, lenbar; };
    const Case cases[] = {
        {"m3434 c4 d e /\n", 3, 4, 3, 4, 48},
        {"m128128 c8 d e f g a b c d e f g /\n", 12, 8, 12, 8, 96},
        {"mo4o4 c4 /\n", 1, 4, 1, 4, 16},
        {"m2222 c2 d /\n", 2, 2, 2, 2, 64},
    };
    for (const auto& c : cases) {
        Reader r(c.music);
        r.st->score.firstblock = false;
        ASSERT_TRUE(r.block()) << c.music << r.console.str();
        auto& sc = r.st->score;
        EXPECT_EQ(sc.meternum, c.num) << c.music;
        EXPECT_EQ(sc.meterden, c.den) << c.music;
        EXPECT_EQ(sc.meternump, c.nump) << c.music;
        EXPECT_EQ(sc.meterdenp, c.denp) << c.music;
        EXPECT_EQ(sc.lenbar, c.lenbar) << c.music;
        EXPECT_EQ(r.nr().blockbar, 1) << c.music;
    }
}

// The text of h, l and T commands is the whole of the next line, so its letters must not be read
// as notes; the count of one note at the end confirms that only c0 was.
TEST(ReaderHeaders, HeaderAndTitleLines) {
    Reader r("h-3\nAllegro\nl\nsecond line\nTt+2\nThe Title\nTc\nThe Composer\nTi\nViolin\n"
             "c0 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& cmd = r.st->cmds;
    EXPECT_TRUE(cmd.headerpending);
    EXPECT_EQ(cmd.headertext, "Allegro" + std::string(73, ' '));   // 80 columns
    EXPECT_EQ(cmd.headeroffset, -3);
    EXPECT_EQ(cmd.headersize, 16);
    EXPECT_TRUE(cmd.hasheadline2);
    EXPECT_EQ(cmd.headline2.substr(0, 12), "second line ");
    auto& tb = r.st->score.titles;
    EXPECT_EQ(tb.title, "The Title" + std::string(51, ' '));   // 60 columns
    EXPECT_EQ(tb.position, 2);
    EXPECT_TRUE(tb.position_given);
    EXPECT_EQ(tb.composer.substr(0, 13), "The Composer ");
    EXPECT_EQ(tb.instrument.substr(0, 7), "Violin ");
    EXPECT_TRUE(tb.present);
    EXPECT_EQ(r.nr().nn[1], 1);
}

// Digits right after the letter make h and l page dimensions, whereas the sign in h-3 above gives
// the offset of a header.
TEST(ReaderHeaders, PageDimensionsAreSkipped) {
    Reader r("h740 l524p w6.5i S6P2 c0 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_FALSE(r.st->cmds.headerpending);
    EXPECT_EQ(r.nr().nn[1], 1);
}

// The second case shows that the start of a later voice's input does not count as the beginning of
// the block.
TEST(ReaderHeaders, OutOfPlaceIsAPlainStop) {
    const char* cases[][2] = {
        {"c4 h\ntext\nd e f /\n", "You entered \"h\" not at beginning of block\nStop - Program terminated.\n"},
        {"c4 d e f /\nl\ntext\nc4 d e f /\n", "You entered \"l\" not at beginning of block\nStop - Program terminated.\n"},
        {"c4 m3434 d e f /\n", "You entered \"m\" not at beginning of block\nStop - Program terminated.\n"},
    };
    for (const auto& c : cases) {
        Reader r(c[0], 2);
        EXPECT_FALSE(r.block()) << c[0];
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.console.str(), c[1]);
    }
}

TEST(ReaderOptions, PageNumbersOptionsAndTheMiddleLine) {
    Reader r("P3r Arbd Ai1.5I2 B B B c0 /\n");
    r.st->score.firstblock = false;
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.st->out.mainlines,
              (std::vector<std::string>{"\\headline={\\ifodd\\pageno\\rhead\\else\\lhead\\fi}%",
                                        "\\def\\rhead{\\tempo\\hfil\\folio}\\def\\lhead{\\tempo\\folio\\hfil}%",
                                        "\\pageno3%", "\\relativeaccid%", "\\bigaccid%"}));
    auto& cmd = r.st->cmds;
    EXPECT_TRUE(cmd.autodotshift);
    EXPECT_FALSE(cmd.midlineflag);
    EXPECT_FLOAT_EQ(r.st->score.interstaffreq, 1.5f);
    EXPECT_FLOAT_EQ(r.st->score.interstaffref, 2.0f);
}

// The headline uses \rhead on odd pages and \lhead on even ones, so the form depends on the side
// asked for and on the parity of the page: l puts the folio on the left, which takes formb for
// page 3 but forma for page 4. With no side given, forma puts it right on odd pages and left on
// even ones.
TEST(ReaderOptions, PageNumberForms) {
    const char* formb = "\\def\\rhead{\\tempo\\folio\\hfil}\\def\\lhead{\\tempo\\hfil\\folio}%";
    const char* forma = "\\def\\rhead{\\tempo\\hfil\\folio}\\def\\lhead{\\tempo\\folio\\hfil}%";
    const char* cases[][2] = {{"Pl", formb}, {"P3l", formb}, {"P4l", forma}, {"P4r", formb},
                              {"P", forma},  {"P12", forma}};
    for (const auto& c : cases) {
        Reader r(std::string(c[0]) + " c0 /\n");
        ASSERT_TRUE(r.block()) << c[0];
        ASSERT_GE(r.st->out.mainlines.size(), 2u);
        EXPECT_EQ(r.st->out.mainlines[1], c[1]) << c[0];
    }
}

TEST(ReaderOptions, PageNumberHasTheDigitsOfTheNumber) {
    Reader r("P05l c0 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    ASSERT_EQ(r.st->out.mainlines.size(), 3u);
    EXPECT_EQ(r.st->out.mainlines[2], "\\pageno5%");
}

TEST(ReaderKeys, TranspositionThenKeyChanges) {
    Reader r("K+2+1 c4 d e f /\nc4 d K+0+3 e f /\nc4 K+0-1 d e f /\n");
    r.st->score.keysig = 0;
    r.st->score.curkey = 1;
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& cmd = r.st->cmds;
    EXPECT_EQ(cmd.transpose, 2);
    EXPECT_EQ(cmd.keyoffset, 1);
    // From here on the first number is zero, which makes K a key change at the next note and not a
    // transposition. The offset of 1 is added to the key given: 3 + 1 = 4 here, and -1 + 1 = 0 in
    // the third block.
    ASSERT_TRUE(r.block());
    EXPECT_TRUE(kor::btest(r.nr().nflag1[1][3], 28));
    EXPECT_EQ(cmd.oldkey, 1);
    EXPECT_EQ(cmd.newkey, 4);
    EXPECT_EQ(r.nr().pitchlev[1][1], 3 + 2 - 2);   // still transposed
    ASSERT_TRUE(r.block());
    EXPECT_EQ(cmd.oldkey, 4);
    EXPECT_EQ(cmd.newkey, 0);
}

TEST(ReaderMovements, BreakWithANewInstrumentSet) {
    // After M, i.2 is the indent and +3 the space, and n212tb reads as two instruments, numbers 1
    // and 2, with clefs t and b. The names are written although no r+ is given, unlike at the
    // plain breaks in the next test.
    Reader r("L4Mi.2+3cn212tb c0 /\n", 1);
    auto& sc = r.st->score;
    sc.noinst = 2;
    sc.nstaves[1] = 1;
    sc.nstaves[2] = 1;
    // Instruments count from 1, so entry 0 is a filler. The blank after Flute must be trimmed in
    // the output.
    sc.instnames = {"", "Flute ", "Cello"};
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_TRUE(sc.movement.pending);
    EXPECT_EQ(sc.movement.line, 4);
    EXPECT_FLOAT_EQ(sc.movement.indent, 0.2f);
    EXPECT_EQ(sc.movement.vspace, 3);
    EXPECT_TRUE(sc.movement.restart);
    EXPECT_EQ(sc.nv, 2);
    EXPECT_EQ(sc.cleflet[1], 't');
    EXPECT_EQ(sc.cleflet[2], 'b');
    EXPECT_EQ(r.st->out.mainlines,
              (std::vector<std::string>{"\\newnoi{2}%", "\\startrule", "\\setstaffs11%",
                                        "\\setclef10%", "\\setstaffs21%", "\\setclef26%",
                                        "\\setname1{Flute}%", "\\setname2{Cello}%"}));
}

TEST(ReaderMovements, EveryBreakSetsTheNamesOfTheInstruments) {
    // names only when asked for with "r+"; otherwise every instrument's name is emptied
    const char* cases[][3] = {
        {"L3M c0 /\n", "\\setname1{}%", "\\setname2{}%"},
        {"L3Mr+ c0 /\n", "\\setname1{Flute}%", "\\setname2{Cello}%"},
        {"L3Mr- c0 /\n", "\\setname1{}%", "\\setname2{}%"},
    };
    for (const auto& c : cases) {
        Reader r(c[0], 2);
        auto& sc = r.st->score;
        sc.noinst = 2;
        sc.instnames = {"", "Flute ", "Cello"};
        ASSERT_TRUE(r.block()) << c[0] << r.console.str();
        EXPECT_TRUE(sc.movement.pending) << c[0];
        EXPECT_EQ(r.st->out.mainlines, (std::vector<std::string>{c[1], c[2]})) << c[0];
    }
}

TEST(ReaderMovements, LineBreakAloneChangesNothing) {
    Reader r("L3P2 c0 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_FALSE(r.st->score.movement.pending);
    EXPECT_EQ(r.nr().nn[1], 1);
}

// ---- Slurs and ties -------------------------------------------------------------

int id_of(Reader& r, int k) { return kor::getbits(r.st->slurs.slurrec1[k], 7, 19); }
// Bit 11 is set in a record that opens a slur or tie and clear in one that closes it.
bool starts(Reader& r, int k) { return kor::btest(r.st->slurs.slurrec1[k], 11); }

// Records are numbered in the order of the symbols. The identifier is the character code of the
// name, 32, a blank, for an unnamed slur, and 1 for an unnamed tie, so the three kinds open here
// never pair with each other.
TEST(ReaderSlurs, StartsEndsAndIdentifiers) {
    Reader r("c44 sA s d sA t e s t f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& sl = r.st->slurs;
    ASSERT_EQ(sl.nslur, 6);
    EXPECT_EQ(id_of(r, 1), 'A');
    EXPECT_EQ(id_of(r, 2), 32);
    EXPECT_EQ(id_of(r, 4), 1);
    EXPECT_TRUE(starts(r, 1));
    EXPECT_TRUE(starts(r, 2));
    EXPECT_FALSE(starts(r, 3));    // sA on d closes the first
    EXPECT_TRUE(starts(r, 4));     // the tie on d
    EXPECT_FALSE(starts(r, 5));    // s on e closes the unnamed slur
    EXPECT_FALSE(starts(r, 6));    // t on e ends the tie
    EXPECT_EQ(kor::getbits(sl.slurrec1[3], 8, 3), 2);
    EXPECT_EQ(kor::get(sl.slurrec2[3], korb::slurrec2::level), 30);
    EXPECT_EQ(kor::getbits(sl.slurrec1[1], 3, 0), 1);
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][2], 0));
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][2], 1));
}

TEST(ReaderSlurs, OptionsAndShifts) {
    // d and b are also note names, so the letters after s must be used up as options; the count of
    // four notes at the end checks this.
    Reader r("c44 su+0+0.3 d s e sldtb-2 f sb /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& sl = r.st->slurs;
    EXPECT_TRUE(kor::btest(sl.slurrec1[1], 26));
    EXPECT_TRUE(kor::btest(sl.slurrec1[1], 27));
    // The shifts are stored with a bias so that negative ones fit: 32 for the first, which turns
    // -2 into 30, and 64 for the second, counted in tenths, which turns 0.3 into 67. A shift that
    // is not given leaves the bias itself, as in the third record.
    EXPECT_EQ(kor::getbits(sl.slurrec2[1], 6, 6), 32);
    EXPECT_EQ(kor::getbits(sl.slurrec2[1], 7, 12), 67);
    EXPECT_EQ(kor::getbits(sl.slurrec2[3], 6, 6), 30);
    EXPECT_EQ(kor::getbits(sl.slurrec2[3], 7, 12), 64);
    EXPECT_TRUE(kor::btest(sl.slurrec2[3], 3));
    EXPECT_TRUE(kor::btest(sl.slurrec2[3], 4));
    EXPECT_FALSE(kor::btest(sl.slurrec1[3], 27));
    EXPECT_EQ(r.nr().nn[1], 4);
}

// An s belongs to the note before it, but ( is held back until its note has been read. Here that
// is d, note 2, after which the count of pending slurs must be zero again.
TEST(ReaderSlurs, OpeningBracketWaitsForTheNextNote) {
    Reader r("c44 ( d e ) f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& sl = r.st->slurs;
    EXPECT_EQ(kor::getbits(sl.slurrec1[1], 8, 3), 2);
    EXPECT_EQ(kor::get(sl.slurrec2[1], korb::slurrec2::level), 30);
    EXPECT_EQ(sl.npendslur, 0);
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][2], 0));
    EXPECT_FALSE(starts(r, 2));
    EXPECT_EQ(kor::getbits(sl.slurrec1[2], 8, 3), 3);
}

TEST(ReaderSlurs, OnChordNotes) {
    Reader r("c44 zer s d ( zg e s f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    // c44 is level 29, so e is 31 and g is 33. Bit 0 of slurrec2 tells that the level is that of a
    // chord note and not of the main note.
    auto& sl = r.st->slurs;
    EXPECT_TRUE(kor::btest(sl.slurrec2[1], 0));
    EXPECT_EQ(kor::get(sl.slurrec2[1], korb::slurrec2::level), 31);
    EXPECT_EQ(kor::getbits(sl.slurrec2[1], 2, 1), 2);
    // "(" before a chord note belongs to that chord note of d
    EXPECT_TRUE(kor::btest(sl.slurrec2[2], 0));
    EXPECT_EQ(kor::getbits(sl.slurrec1[2], 8, 3), 2);
    EXPECT_EQ(kor::get(sl.slurrec2[2], korb::slurrec2::level), 33);
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][2], 0));
    EXPECT_EQ(kor::getbits(sl.slurrec1[3], 8, 3), 3);   // the "s" after e is on e itself
}

TEST(ReaderSlurs, RecordsCrossBlocksAndVoicesPairApart) {
    // All four slurs are unnamed and so share one identifier. The voice in bit 12 keeps the s of
    // the second voice from closing the slur of the first. Records outlive their block, which lets
    // the second block close what the first opened.
    Reader r("c4 s d e f //\nc4 s d e f /\nc4 s d e f //\nc4 s d e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& sl = r.st->slurs;
    ASSERT_EQ(sl.nslur, 4);
    EXPECT_TRUE(starts(r, 1));
    EXPECT_TRUE(starts(r, 2));                      // the second voice opens its own
    EXPECT_EQ(kor::getbits(sl.slurrec1[2], 1, 12), 1);
    EXPECT_FALSE(starts(r, 3));                     // closes across the block boundary
    EXPECT_FALSE(starts(r, 4));
}

TEST(ReaderSlurs, TieIdentifierIsNotReadAsASymbol) {
    Reader r("c4 t1 c e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    // An unnamed tie has identifier 1 as well, so the check of the identifier alone would prove
    // little. A digit not used up by the t would be taken for a figure, which the zero count rules
    // out.
    EXPECT_EQ(r.nr().nfig, 0);
    EXPECT_EQ(id_of(r, 1), 1);
}

}  // namespace
