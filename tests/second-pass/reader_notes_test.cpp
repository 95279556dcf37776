// The block reader on notes and rests: pitch levels, relative octaves, durations, pairs,
// xtuplets, chords, grace groups, voices and the internal stops.
#include <gtest/gtest.h>

#include <vector>

#include "common/bits.hpp"
#include "reader_fixture.hpp"

using readertest::Reader;

namespace {

// Slots are counted from 1 and nn[ivx] is the last one in use, so the loop includes it. After a
// second block() the result holds the new block's notes only.
std::vector<int> levels(Reader& r, int ivx) {
    std::vector<int> out;
    for (int n = 1; n <= r.nr().nn[ivx]; ++n) out.push_back(r.nr().pitchlev[ivx][n]);
    return out;
}

// Durations are in the units of lenbar, where a quarter note is 16 and a bar of four quarters 64.
std::vector<int> durations(Reader& r, int ivx) {
    std::vector<int> out;
    for (int n = 1; n <= r.nr().nn[ivx]; ++n) out.push_back(r.nr().notedur[ivx][n]);
    return out;
}

// A level counts scale steps, seven to the octave: c in octave 4 is 4 * 7 + 1 = 29, and c in
// octave 5 is 36. In "c44" the first digit is the duration and the second the octave.
struct LevelCase {
    const char* music;
    std::vector<int> levels;
};

// Without an octave digit a note takes the candidate at most three steps from the one before.
// After c at 29 the choices for g are 33, four up, and 26, three down, so 26 wins.
TEST(ReaderPitch, RelativeOctavesFollowTheNearestLetter) {
    const LevelCase cases[] = {
        {"c44 d e f g /\n", {29, 30, 31, 32, 33}},
        {"c44 d e f /\n", {29, 30, 31, 32}},
        {"c44 f c f /\n", {29, 32, 29, 32}},
        {"c44 g c g /\n", {29, 26, 29, 26}},      // the g below, not the one four steps up
        {"c44 c+ c- c /\n", {29, 36, 29, 29}},    // "+" and "-" move the reference an octave
        {"c45 d44 e f /\n", {36, 30, 31, 32}},    // an explicit octave replaces the reference
        {"c4+4 d e f /\n", {36, 37, 38, 39}},     // a shift with an explicit octave raises it
    };
    for (const auto& c : cases) {
        // Each case needs its own Reader, because the reference level and the duration digit carry
        // over from one note to the next, and the level even into the next block.
        Reader r(c.music);
        ASSERT_TRUE(r.block()) << c.music << r.console.str();
        EXPECT_EQ(levels(r, 1), c.levels) << c.music;
    }
}

// Each "/" ends a block here, so the same Reader is read twice. With no octave given, c could be
// -6 or 1, and 1 lies nearer to zero.
TEST(ReaderPitch, FirstNoteOfAPieceStartsNearLevelZeroAndLevelsCarryToTheNextBlock) {
    Reader r("c4 d e f /\nc d e f /\n");
    ASSERT_TRUE(r.block());
    EXPECT_EQ(levels(r, 1), (std::vector<int>{1, 2, 3, 4}));
    ASSERT_TRUE(r.block());
    EXPECT_EQ(levels(r, 1), (std::vector<int>{1, 2, 3, 4}));   // c after f: three steps down
}

// The two steps are added once to each note and do not build up through the relative octaves: 29
// to 32 becomes 31 to 34.
TEST(ReaderPitch, TranspositionRaisesEveryLaterNote) {
    Reader r("K+2+0 c44 d e f /\n");
    ASSERT_TRUE(r.block());
    EXPECT_EQ(levels(r, 1), (std::vector<int>{31, 32, 33, 34}));
}

// The durations need not fill lenbar: "c4 rp" gives 16 + 64 = 80 in a bar of 64 and the block must
// still be read.
struct DurCase {
    const char* music;
    int lenbar;
    std::vector<int> durs;
};

// From short to long the digits 6, 3, 1, 8, 4, 2, 0 and 9 stand for 1, 2, 4, 8, 16, 32, 64 and 128
// units. A dot adds half, so "c9d" is 192, but "c6d" stays at 1 in whole units. A dotted pair
// splits 16 into 12 and 4, and a double dot gives 16 + 8 + 4 = 28.
TEST(ReaderDurations, DigitsDotsPairsAndWholeBarRests) {
    const DurCase cases[] = {
        {"c6d c6 c6 c6 c3 c1 c8 c4 c2 /\n", 128, {1, 1, 1, 1, 2, 4, 8, 16, 32}},
        {"c9d c0 /\n", 256, {192, 64}},
        {"c8 d e f g a b c /\n", 64, {8, 8, 8, 8, 8, 8, 8, 8}},     // the digit is sticky
        {"c8. d c4 c2 /\n", 64, {12, 4, 16, 32}},                    // dotted pair
        {"c8.d c4 c2 /\n", 64, {12, 4, 16, 32}},                     // partner written directly
        {"c4, d c4 c4 c8 /\n", 64, {16, 8, 16, 16, 8}},              // halving pair
        {"c4dd c8 c4 c4 /\n", 64, {28, 8, 16, 16}},                  // double dot
        {"c4 rp /\n", 64, {16, 64}},                                 // "p" fills the bar
        {"rp c /\n", 48, {48, 32}},                                  // ... and the digit is 2 then
        {"rp r /\n", 48, {48, 48}},                                  // a bare r after it fills again
        {"r2d r /\n", 48, {48, 48}},                                 // also after a dotted one
    };
    for (const auto& c : cases) {
        Reader r(c.music, 1, c.lenbar);
        ASSERT_TRUE(r.block()) << c.music << r.console.str();
        EXPECT_EQ(durations(r, 1), c.durs) << c.music;
    }
}

// After "rp" the sticky digit is '2', worth 32 units, so the digit alone could not give the second
// rest its 48. Bit 19 of nflag2 has to be set on both rests.
TEST(ReaderDurations, BareRestInheritsTheWholeBarMark) {
    Reader r("rp r /\n", 1, 48);
    ASSERT_TRUE(r.block());
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][1], 19));
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][2], 19));
    EXPECT_EQ(r.st->notes.rd.durdigit, '2');
}

// barend holds the number of the last note in each bar, counted from the start of the block and
// not of the bar, hence 4 and then 8. voicetime is the sum over the block, 2 * 64.
TEST(ReaderBars, BarEndsAndBlockBarCount) {
    Reader r("c4 d e f | g a b c /\n");
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.nr().blockbar, 2);
    EXPECT_EQ(r.nr().barend[1][1], 4);
    EXPECT_EQ(r.nr().barend[1][2], 8);
    EXPECT_EQ(r.nr().voicetime[1], 128);
}

// The constructor sets fullbarlen to lenbar, so the pickup lengths must be set before block().
// Each line has 16 units and then 64, with the bar ends at notes 1 and 5. The second staff must
// start again with the short bar.
TEST(ReaderBars, PickupBarInTheFirstBlockOfEveryLine) {
    Reader r("c4 d4 e f g /\nc4 d4 e f g /\n", 2, 16);
    r.st->score.pickuplen = 16;
    r.st->score.fullbarlen = 64;
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.nr().blockbar, 2);
    EXPECT_EQ(r.nr().barend[1][1], 1);
    EXPECT_EQ(r.nr().barend[2][1], 1);
    EXPECT_EQ(r.nr().barend[2][2], 5);
}

TEST(ReaderBars, BlockAfterAPickupBlockCountsFullBars) {
    Reader r("d4 /\ng4 a b | c d e /\n", 1, 16);
    r.st->score.pickuplen = 16;
    r.st->score.fullbarlen = 48;
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.nr().blockbar, 1);
    // These two values are set by hand because the fixture only reads and engraves nothing. The
    // six quarters must then be counted against fullbarlen: 96 / 48 gives 2 bars, where a bar of
    // 16 would give 6.
    r.st->score.lenbar = 16;      // the pickup bar was engraved last
    r.st->score.pickuplen = 0;
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.nr().blockbar, 2);
    EXPECT_EQ(r.nr().barend[1][1], 3);
}

// The zeros keep the time sum right: the triplet counts 8 once and seven eighths add 56, together
// 64. Notes of zero length still count in nn and barend and still move the pitch reference.
TEST(ReaderXtuplets, OnlyTheLastNoteCarriesTheValue) {
    Reader r("c8x3 d e f8 g a b c d e /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(durations(r, 1), (std::vector<int>{0, 0, 8, 8, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(levels(r, 1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(r.nr().voicetime[1], 64);
    EXPECT_EQ(r.nr().barend[1][1], 10);
}

TEST(ReaderXtuplets, NumberOptions) {
    Reader r("c8x3n d e c8x3n+2-.5f d e c4 c4 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_TRUE(kor::btest(r.nr().nflag2[1][1], 31));
    // The second group starts at note 4. Its shifts are stored with 16 added so that they stay
    // positive: +2 becomes 18, and -.5 is taken in tenths, -5 + 16 = 11. getbits takes the width
    // first and then the lowest bit.
    const int f3 = r.nr().nflag3[1][4];
    EXPECT_TRUE(kor::btest(f3, 1));
    EXPECT_EQ(kor::getbits(f3, 5, 2), 18);
    EXPECT_TRUE(kor::btest(f3, 7));
    EXPECT_EQ(kor::getbits(f3, 5, 9), 11);
    EXPECT_TRUE(kor::btest(f3, 14));
}

TEST(ReaderXtuplets, MarksBetweenTheNotesGoToTheNoteBefore) {
    Reader r("c8x3 ze s d zgd e s c4 c2 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_EQ(nr.nn[1], 5);
    ASSERT_EQ(nr.nchord, 2);
    // Chord notes are not counted in nn; the low 8 bits of a chord record name the note they hang
    // on. A slur record keeps its note number in bits 3 to 10. The marks must land on notes 1, 2
    // and 3 although the xtuplet is still open.
    EXPECT_EQ(kor::getbits(nr.chordrec[1], 8, 0), 1);
    EXPECT_EQ(kor::getbits(nr.chordrec[2], 8, 0), 2);
    EXPECT_TRUE(kor::btest(nr.nflag1[1][2], 10));
    EXPECT_EQ(kor::getbits(r.st->slurs.slurrec1[1], 8, 3), 1);
    EXPECT_EQ(kor::getbits(r.st->slurs.slurrec1[2], 8, 3), 3);
    EXPECT_EQ(durations(r, 1), (std::vector<int>{0, 0, 8, 16, 32}));
}

TEST(ReaderBeams, ForcedBeamOptionsAndARestartedBeam) {
    Reader r("[u+2-1j c8 d ][ e f ]j g4 c2 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    // "][" opens no second entry: one beam runs from time 0 to 32, the length of four eighths.
    ASSERT_EQ(nr.nfbeam[1], 1);
    EXPECT_EQ(nr.fbeamdir[1][1], 'u');
    EXPECT_EQ(nr.fbeamstart[1][1], 0);
    EXPECT_EQ(nr.fbeamend[1][1], 32);             // the last "]", after f
    // The height and slope numbers are stored with 30 added, so +2 becomes 32 and -1 becomes 29.
    EXPECT_EQ(kor::getbits(nr.nflag1[1][1], 6, 11), 32);
    EXPECT_EQ(kor::getbits(nr.nflag1[1][1], 6, 17), 29);
    EXPECT_TRUE(kor::btest(nr.nflag3[1][1], 24));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][2], 20));  // "][" on d
    EXPECT_TRUE(kor::btest(nr.nflag3[1][4], 23));  // "]j" on f
    // every note up to the last "]" lies under the beam, the restart does not end it
    for (int n = 1; n <= 4; ++n) EXPECT_TRUE(kor::btest(nr.nflag1[1][n], 30)) << n;
    EXPECT_FALSE(kor::btest(nr.nflag1[1][5], 30));

    // The beam starts after a quarter, so the options sit on note 2 and fbeamstart is 16. The
    // numbers +1 and +2 become 31 and 32 by the same offset of 30.
    Reader m("c4 [m2h+1+2+1 c8 d ] c2 /\n");
    ASSERT_TRUE(m.block()) << m.console.str();
    const int f2 = m.nr().nflag2[1][2];
    EXPECT_TRUE(kor::btest(f2, 21));
    EXPECT_EQ(kor::getbits(f2, 3, 22), 2);
    EXPECT_TRUE(kor::btest(f2, 2));
    EXPECT_EQ(kor::getbits(m.nr().nflag1[1][2], 6, 11), 31);
    EXPECT_EQ(kor::getbits(m.nr().nflag1[1][2], 6, 17), 32);
    EXPECT_EQ(kor::getbits(f2, 2, 27), 1);   // the third number: one extra beam line
    EXPECT_EQ(m.nr().fbeamstart[1][1], 16);
}

TEST(ReaderNotes, CautionaryMarkGoesToTheNoteOrChordNoteReadLast) {
    Reader r("c4 ? d ze ? e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 27));
    EXPECT_FALSE(kor::btest(nr.ornword[1][2], 27));
    // The second "?" follows "ze", so it is kept in the chord record, in the field named arpeggio,
    // and the word of note 2 stays clear.
    EXPECT_TRUE(kor::has(nr.chordrec[1], korb::chordrec::arpeggio));
}

// The eight symbols, the rest included, are notes 1 to 8 of voice 1, so the second index tells
// which symbol a bit comes from. A doubled accidental adds 4 to the code of the single one: "ff"
// is 1 | 4.
TEST(ReaderNotes, OptionBits) {
    Reader r("c4s d4ff e4n+ fu ga br rb c4e /\n", 1, 128);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_EQ(nr.accword[1][1], 2);
    EXPECT_EQ(nr.accword[1][2], 1 | 4);
    EXPECT_EQ(nr.accword[1][3], 3);
    EXPECT_TRUE(kor::btest(nr.nflag2[1][4], 30));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][4], 17));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][5], 18));
    EXPECT_TRUE(kor::btest(nr.nflag1[1][6], 9));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][6], 20));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][7], 0));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][7], 29));
    EXPECT_TRUE(kor::btest(nr.nflag1[1][8], 8));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][8], 27));
}

TEST(ReaderNotes, ShiftedDots) {
    Reader r("c4d+1.5 c8 c4d-1+.5 c8 c2 /\n", 1, 96);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    // Shifts are numbered in the order read and not by note: the second belongs to note 3 but sits
    // in slot 2. A missing second number leaves the vertical shift at 0.
    EXPECT_EQ(nr.ndotshift[1], 2);
    EXPECT_TRUE(kor::btest(nr.nflag3[1][1], 19));
    EXPECT_FLOAT_EQ(nr.dotshiftx[1][1], 1.5f);
    EXPECT_FLOAT_EQ(nr.dotshifty[1][1], 0.0f);
    EXPECT_FLOAT_EQ(nr.dotshiftx[1][2], -1.0f);
    EXPECT_FLOAT_EQ(nr.dotshifty[1][2], 0.5f);
    EXPECT_EQ(nr.notedur[1][1], 24);
}

// A given position is stored as 100 plus the number, so r+3 is 103 and r-2 is 98, and it does not
// carry to the next rest. Without one, a rest gets -4 in the first of two voices and 2 in the
// second.
TEST(ReaderRests, PositionCodes) {
    Reader r("r4 r+3 r-2 r4 //\nc4 r d e /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(levels(r, 1), (std::vector<int>{-4, 103, 98, -4}));
    EXPECT_EQ(r.nr().pitchlev[2][2], 2);
    EXPECT_EQ(r.nr().nvmx[1], 2);
    EXPECT_EQ(r.nr().ivmx[1][2], 2);
}

// The rest takes the time of a single bar, 64 units; the count of 4 is kept only in mbrestlen.
TEST(ReaderRests, MultibarRest) {
    Reader r("rm4 /\n");
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.nr().notedur[1][1], 64);
    EXPECT_EQ(r.nr().mbrestbar, 1);
    EXPECT_EQ(r.nr().mbrestlen, 4);
}

// "//" ends a first voice that has a second on the same staff. Second voices get the next free
// numbers above nv, so with two staves they are 3 and 4.
TEST(ReaderVoices, SecondVoicesNumberedAboveTheStaves) {
    Reader r("c4 d e f //\ne4 f g a /\nc4 d e f //\ne4 f g a /\n", 2);
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().ivmx[1][2], 3);
    EXPECT_EQ(r.nr().ivmx[2][2], 4);
    EXPECT_EQ(r.nr().nn[4], 4);
}

// savedlev is indexed by staff and by voice within the staff. The second voice ends on a at 2 * 7
// + 6 = 20, and this must survive the next block, which has no second voice.
TEST(ReaderVoices, ReferenceLevelsPerStaffVoice) {
    Reader r("c44 d e f //\ne42 f g a /\nc /\n");
    ASSERT_TRUE(r.block());
    ASSERT_TRUE(r.block());
    // the first voice of the next block continues from its own f
    EXPECT_EQ(r.nr().pitchlev[1][1], 29);
    EXPECT_EQ(r.st->notes.rd.savedlev[1][2], 20);
}

// Only the first comment line is copied out. None of the three may be taken as music, so c is
// still note 1.
TEST(ReaderComments, PercentLinesWithABarNumberGoToTheTex) {
    Reader r("% 12 goes out\n%b too\n%  1 not this\nc0 /\n");
    ASSERT_TRUE(r.block());
    EXPECT_EQ(r.st->out.mainlines, (std::vector<std::string>{"% 12 goes out"}));
    EXPECT_EQ(r.nr().nn[1], 1);
}

// A chord note becomes the reference for what follows: from g at 33 the next c is 36, three up,
// and not 29, four down.
TEST(ReaderChords, ChordNotesBelongToTheNoteBefore) {
    Reader r("c44 ze zg c /\n", 1, 32);
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_EQ(nr.nchord, 2);
    EXPECT_TRUE(kor::btest(nr.nflag1[1][1], 10));
    EXPECT_EQ(kor::getbits(nr.chordrec[1], 8, 0), 1);
    EXPECT_EQ(kor::getbits(nr.chordrec[1], 4, 8), 1);
    EXPECT_EQ(kor::get(nr.chordrec[1], korb::chordrec::level), 31);
    EXPECT_EQ(kor::get(nr.chordrec[2], korb::chordrec::level), 33);
    EXPECT_EQ(nr.pitchlev[1][2], 36);   // the c nearest the last chord note
}

TEST(ReaderChords, ChordNoteOptions) {
    Reader r("c44 zgs5r ze-ss zd+d+1-.5 c4 c2 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    EXPECT_EQ(kor::get(nr.chordrec[1], korb::chordrec::level), 40);
    EXPECT_TRUE(kor::has(nr.chordrec[1], korb::chordrec::accidental_given));
    EXPECT_EQ(kor::get(nr.chordrec[1], korb::chordrec::accidental), 2);
    EXPECT_TRUE(kor::has(nr.chordrec[1], korb::chordrec::right));
    EXPECT_TRUE(kor::btest(nr.nflag3[1][1], 20));
    // The e nearest to g at 40 is 38, and "-" then lowers it by an octave of 7 steps.
    EXPECT_EQ(kor::get(nr.chordrec[2], korb::chordrec::level), 38 - 7);
    EXPECT_TRUE(kor::has(nr.chordrec[2], korb::chordrec::doubled));
    EXPECT_TRUE(kor::has(nr.chordrec[3], korb::chordrec::dot_shifted));
    // Dot shifts of chord notes are kept in tenths with 64 added: +1 gives 10 + 64 = 74 and -.5
    // gives -5 + 64 = 59.
    EXPECT_EQ(kor::getbits(nr.chordshift[3], 7, 0), 74);
    EXPECT_EQ(kor::getbits(nr.chordshift[3], 7, 7), 59);
}

// A digit after a grace note is its octave, not a duration, so "c5" is level 36. The notes of the
// groups share one list, so the second group starts at slot 4, after the three of the first.
TEST(ReaderGraces, GroupOptionsAndNotes) {
    Reader r("G3m2lsx c5 d e c44 GAs f c2 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    auto& nr = r.nr();
    ASSERT_EQ(nr.ngrace, 2);
    EXPECT_EQ(nr.gracenote[1], 1);
    EXPECT_EQ(nr.ngracenotes[1], 3);
    EXPECT_EQ(nr.gracebeams[1], 2);
    EXPECT_FALSE(nr.graceup[1]);
    EXPECT_TRUE(nr.graceslur[1]);
    EXPECT_TRUE(nr.graceslash[1]);
    EXPECT_EQ(nr.gracelev[1], 36);
    EXPECT_EQ(nr.gracelev[3], 38);
    EXPECT_EQ(nr.gracefirst[2], 4);
    EXPECT_EQ(nr.gracenote[2], 1);          // "A": the group goes after the note before
    EXPECT_TRUE(kor::btest(nr.nflag1[1][1], 29));
    EXPECT_TRUE(kor::btest(nr.nflag2[1][1], 4));
    EXPECT_FALSE(kor::btest(nr.nflag2[1][2], 4));
    EXPECT_TRUE(kor::btest(nr.ornword[1][1], 24));
}

// A G with no count takes the one note written straight after it. From g at 40 the next c is 43,
// three up, since 36 would be four down.
TEST(ReaderGraces, GroupBeforeTheFirstNoteSetsItsReference) {
    Reader r("Gg5 c4 d e f /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().gracelev[1], 40);
    EXPECT_EQ(r.nr().pitchlev[1][1], 43);   // the c nearest the grace g
}

// The code 6 is 2 for a sharp plus 4 for the doubling. The d nearest to c at 36 is 37, and "-"
// takes it down to 30.
TEST(ReaderGraces, AccidentalsOnGraceNotes) {
    Reader r("G2s c5ss d- c0 /\n");
    ASSERT_TRUE(r.block()) << r.console.str();
    EXPECT_EQ(r.nr().graceacc[1], 6);
    EXPECT_EQ(r.nr().gracelev[2], 37 - 7);
}

struct StopCase {
    const char* music;
    const char* message;
};

// The message is compared in full, so nothing else may be printed before the stop. The note number
// in it already counts the note being read: 2 for the bad character in the second note.
TEST(ReaderStops, InternalStopsArePlainStops) {
    const StopCase cases[] = {
        {"c443 /\n", ">2 digits in note sym., ivx,nn: 1 1\nStop - Program terminated.\n"},
        {"c4 dq /\n", "Illegal character in note: q, ivx,nn: 1 2\nStop - Program terminated.\n"},
        {"c5 /\n", "You entered an invalid note value\nStop - Program terminated.\n"},
    };
    for (const auto& c : cases) {
        Reader r(c.music);
        EXPECT_FALSE(r.block());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.console.str(), c.message);
    }
}

// Line breaks after every 30 symbols keep the input lines short. The test asks for an error stop
// with status 1, not the plain stop's 2, and does not fix the exact size of a table.
TEST(ReaderStops, TablesNeverOverflow) {
    std::string music = "c0";
    for (int i = 1; i <= 94; ++i) music += i % 30 == 0 ? " ze\n" : " ze";
    Reader r(music + " /\n");
    EXPECT_FALSE(r.block());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.console.str().find("chord notes"), std::string::npos);

    std::string many;
    for (int i = 1; i <= 201; ++i) many += i % 30 == 0 ? "c6\n" : "c6 ";
    // With a bar of one unit each c6 fills a bar, so the input has 201 notes and 201 bars. Only
    // the status is checked, not which limit was met.
    Reader r2(many + "/\n", 1, 1);
    EXPECT_FALSE(r2.block());
    EXPECT_EQ(r2.status, 1);
}

// The end of the input is not a stop: block() still returns true and only eoi tells that no music
// was read. It is noticed only when reading goes on past the first block, so eoi must be checked
// after each call.
TEST(ReaderEnd, EndOfInputBeforeABlock) {
    Reader r("c0 /\n% trailing comment\n");
    ASSERT_TRUE(r.block());
    EXPECT_FALSE(r.st->score.eoi);
    ASSERT_TRUE(r.block());
    EXPECT_TRUE(r.st->score.eoi);
}

}  // namespace
