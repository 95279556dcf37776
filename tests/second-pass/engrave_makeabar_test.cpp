// Whole bars written by makeabar from hand-filled note records: the note
// groups, staff separators, second voices, bar-line and clef lines, texts
// and the lines left for the next bar line.
#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "engrave_score_fixture.hpp"
#include "second-pass/notes/single_note.hpp"

namespace korb {
namespace {

using testing::BarScore;
using testing::Note;
using testing::rest;
using testing::setbit;
using Lines = std::vector<std::string>;

// Each pair is a staff level and a duration. Level 29 is written as c and each step up is one
// letter, so 35 is b. Durations count 16 for a quarter, so these four notes fill a bar of 64.
const std::vector<Note> cdef = {{29, 16}, {30, 16}, {31, 16}, {32, 16}};

// Runs f and returns the console text; the run must stop with status.
template <class F>
std::string stops_with(int status, F f) {
    // The redirect stands outside the try block, so it still holds while the handler runs and the
    // text is collected.
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        f();
        // ADD_FAILURE records the failure and goes on. FAIL would not compile here, because it
        // returns without a value and this function has to return a string.
        ADD_FAILURE() << "no stop";
    } catch (const kor::RunStop& stop) {
        // A wrong status is recorded without leaving, so the caller still gets the text to
        // compare.
        EXPECT_EQ(stop.status, status);
    }
    return out.str();
}

TEST(EngraveMakeabar, FourQuartersOnOneStaff) {
    BarScore score({1});
    score.voice(1, cdef);
    EXPECT_EQ(score.engrave(), Lines{"\\NOTes\\qu c\\qu d\\qu e\\qu f\\en%"});
    EXPECT_EQ(score.st().bar.lastdur[1], 16);   // kept for the next block
}

TEST(EngraveMakeabar, StaffSeparators) {
    // The list gives the number of staves of each instrument, while voice() counts staves through
    // all of them. So {1, 1} and {2} both have staves 1 and 2, and the separator alone differs:
    // "&" between instruments, "|" between staves of one instrument.
    BarScore two({1, 1});   // two instruments
    two.voice(1, cdef);
    two.voice(2, cdef);
    EXPECT_EQ(two.engrave(), Lines{"\\NOTes\\qu c\\qu d\\qu e\\qu f&\\qu c\\qu d\\qu e\\qu f\\en%"});

    BarScore piano({2});    // one instrument on two staves
    piano.voice(1, cdef);
    piano.voice(2, cdef);
    EXPECT_EQ(piano.engrave(), Lines{"\\NOTes\\qu c\\qu d\\qu e\\qu f|\\qu c\\qu d\\qu e\\qu f\\en%"});
}

TEST(EngraveMakeabar, SecondVoiceSkipsTheColumnsItHoldsThrough) {
    BarScore score({1});
    score.voice(1, std::vector<Note>(8, rest(8)));
    // A second call for the same staff adds a second voice, written after \nextvoice. The eighth
    // rests of the first voice give the bar eight columns. The half note c covers four of them, so
    // three \sk follow it, and the quarter d covers two, so one \sk follows. After the last note e
    // no skip is written for the column it still holds.
    score.voice(1, {{29, 32}, {30, 16}, {31, 16}});
    EXPECT_EQ(score.engrave(),
              Lines{"\\NOtes\\ds\\ds\\ds\\ds\\ds\\ds\\ds\\ds\\nextvoice\\hu c\\sk\\sk\\sk\\qu d\\sk\\qu e\\en%"});
}

TEST(EngraveMakeabar, DottedRhythmAndAChord) {
    // A dotted quarter c with e and g above it, an eighth d, a half e.
    BarScore score({1});
    score.voice(1, {{29, 24}, {30, 8}, {31, 32}});
    NoteRecords& n = score.notes();
    // Bit 10 of nflag1 says that the note carries a chord. The notes themselves are in chordrec,
    // and nchord says how many records are filled.
    setbit(n.nflag1[1][1], 10);
    n.nchord = 2;
    for (int k = 1; k <= 2; ++k) {
        // The arguments are width, first bit and value. The low 8 bits hold the number of the main
        // note within its voice and the next 4 bits its voice, which ties both records to the
        // dotted quarter.
        kor::setbits(n.chordrec[k], 8, 0, 1);
        kor::setbits(n.chordrec[k], 4, 8, 1);
    }
    kor::set(n.chordrec[1], korb::chordrec::level, 31);
    kor::set(n.chordrec[2], korb::chordrec::level, 33);
    // The three different lengths give three note groups with a spacing command of their own. The
    // outer parentheses are needed because braces do not keep the preprocessor from splitting
    // macro arguments at commas.
    EXPECT_EQ(score.engrave(), (Lines{"\\NOTesp\\zqp e\\zqp g\\qup c\\en%", "\\NOtes\\cu d\\en%",
                                      "\\NOTEs\\hu e\\en%"}));
    // The range takes in the main note: the top is the g at 33 and the bottom is the main note c
    // at 29, not the lower chord note at 31.
    EXPECT_EQ(score.st().bar.chordhigh, 33);
    EXPECT_EQ(score.st().bar.chordlow, 29);
}

TEST(EngraveMakeabar, ChordNoteAccidentalIsBigUnlessSmallAccidentalsWereAsked) {
    // An accsize of 0 leaves the big sign \bigsh; the large value switches the same chord note to
    // \sh.
    for (float accsize : {0.0f, 1000000.0f}) {
        BarScore score({1});
        score.voice(1, {{29, 64}});
        NoteRecords& n = score.notes();
        setbit(n.nflag1[1][1], 10);
        n.nchord = 1;
        kor::setbits(n.chordrec[1], 8, 0, 1);
        kor::setbits(n.chordrec[1], 4, 8, 1);
        kor::set(n.chordrec[1], korb::chordrec::level, 31);
        // That an accidental exists and which one it is are separate fields. The code 2 comes out
        // as a sharp, as it does in the low two bits of accword for a main note.
        kor::set(n.chordrec[1], korb::chordrec::accidental_given);
        kor::set(n.chordrec[1], korb::chordrec::accidental, 2);
        score.st().cmds.accsize = accsize;
        std::string sharp = accsize == 0.0f ? "\\bigsh e" : "\\sh e";
        EXPECT_EQ(score.engrave(), Lines{"\\NOTES" + sharp + "\\zw e\\wh c\\en%"});
    }
}

TEST(EngraveMakeabar, ChordWithoutRecordsStops) {
    BarScore score({1});
    score.voice(1, {{29, 64}});
    // The flag promises a chord but no record is filled in, so the search for its first note
    // fails. The run must stop instead of writing the c alone.
    setbit(score.notes().nflag1[1][1], 10);
    EXPECT_EQ(stops_with(kor::exit_plain, [&] { score.engrave(); }),
              "\nFailed to find first chord note!\nStop - Program terminated.\n");
}

TEST(EngraveMakeabar, AccidentalStandsBeforeItsNote) {
    BarScore score({1});
    score.voice(1, cdef);
    NoteRecords& n = score.notes();
    kor::setbits(n.accword[1][1], 2, 0, 2);      // sharp on c
    kor::setbits(n.accword[1][3], 2, 0, 1);      // flat on e, moved left by half a head
    // The seven bits from bit 10 hold the position of the sign; 54 is written as \loffset{.50}. On
    // the c they stay zero, and its sharp gets no offset.
    kor::setbits(n.accword[1][3], 7, 10, 54);
    EXPECT_EQ(score.engrave(),
              Lines{"\\NOTes\\sh c\\qu c\\qu d\\loffset{.50}{\\fl e}\\qu e\\qu f\\en%"});
}

TEST(EngraveMakeabar, LiteralTexInTheLineOrOnItsOwn) {
    // One length on each side of the limit: 8 characters fit into the running line, 80 need a line
    // of their own.
    for (int len : {8, 80}) {
        BarScore score({1});
        score.voice(1, cdef);
        NoteRecords& n = score.notes();
        setbit(n.nflag2[1][2], 16);
        n.nlit = 1;
        // The record names voice 1 and note 2, so the text comes out directly before the d, after
        // the c is written.
        n.litvoice[1] = 1;
        n.litnote[1] = 2;
        std::string text = "\\" + std::string(static_cast<std::size_t>(len - 1), 'x');
        // The text is padded with blanks to 128 characters, and litlen tells how many of them
        // count. The expected lines contain none of the padding.
        n.littext[1] = text + std::string(128 - static_cast<std::size_t>(len), ' ');
        n.litlen[1] = len;
        // When the long text gets its own line, both the line before it and the text itself end in
        // "%", so that TeX takes no space from the line ends in the middle of the group.
        Lines expect = len < 71 ? Lines{"\\NOTes\\qu c" + text + "\\qu d\\qu e\\qu f\\en%"}
                                : Lines{"\\NOTes\\qu c%", text + "%", "\\qu d\\qu e\\qu f\\en%"};
        EXPECT_EQ(score.engrave(), expect) << len;
    }
}

TEST(EngraveMakeabar, LiteralTexThatWasNeverReadStops) {
    BarScore score({1});
    score.voice(1, cdef);
    // The note is flagged as in the test above, but nlit and the text records are left unfilled,
    // so there is no index to find.
    setbit(score.notes().nflag2[1][2], 16);
    EXPECT_EQ(stops_with(kor::exit_plain, [&] { score.engrave(); }),
              "Problem finding index for literal string\nStop - Program terminated.\n");
}

// The bits are set in nflag2 of the third quarter, and line is the command expected between the
// two halves of the bar.
struct BarLineCase {
    std::vector<int> bits;
    const char* line;
    float fixed;   // noteheads added to the system's fixed width
};

TEST(EngraveMakeabar, MidBarRepeatsAndDoubleBar) {
    const BarLineCase cases[] = {
        {{6}, "\\rightrepeat", 1.32f},
        {{5}, "\\leftrepeat", 1.32f},
        {{5, 6}, "\\leftrightrepeat", 2.0f},
        {{8}, "\\doublebar", 0.0f},
    };
    for (const auto& c : cases) {
        BarScore score({1});
        score.voice(1, cdef);
        for (int bit : c.bits) setbit(score.notes().nflag2[1][3], bit);
        ScoreState& sc = score.st().score;
        sc.headwidth = 6.0f;
        sc.afterruleskip = 1.5f;
        // The group is closed before the third quarter and opened again after the bar line. The
        // bar number is taken back by one first, because a bar line in mid-bar must not count as a
        // new bar.
        EXPECT_EQ(score.engrave(), (Lines{"\\NOTes\\qu c\\qu d\\en%", "\\advance\\barno-1%", c.line,
                                          "\\NOTes\\qu e\\qu f\\en%"}));
        // With a notehead of 6 points a single repeat adds 1.32 x 6 = 7.92 points and the double
        // repeat 2 x 6 = 12, while the double bar adds nothing. One afterruleskip leaves the
        // natural width in all four cases.
        EXPECT_FLOAT_EQ(sc.sysfixed, c.fixed * 6.0f) << c.line;
        EXPECT_FLOAT_EQ(sc.sysnatural, -1.5f) << c.line;
    }
}

TEST(EngraveMakeabar, FinalBarInsideABarStops) {
    BarScore score({1});
    score.voice(1, cdef);
    setbit(score.notes().nflag2[1][3], 26);
    // This stop has an exit status of its own: exit_error and a "Return code 1" line, where the
    // other stops in these tests use exit_plain and "Stop - Program terminated."
    EXPECT_EQ(stops_with(kor::exit_error, [&] { score.engrave(); }),
              "Unexpected mid-bar repeat command R*\nReturn code 1\n");
}

TEST(EngraveMakeabar, KeyChangeInsideABar) {
    BarScore score({1});
    score.voice(1, cdef);
    // The note's bit marks where the change happens; the new key itself comes from the block's
    // commands. A negative number stands for flats, as in TeX's \generalsignature, and goes
    // through with its sign.
    setbit(score.notes().nflag1[1][3], 28);
    score.st().cmds.newkey = -2;
    EXPECT_EQ(score.engrave(), (Lines{"\\NOTes\\qu c\\qu d\\en%", "\\generalsignature{-2}%",
                                      "\\zchangecontext\\addspace{-.5\\afterruleskip}%",
                                      "\\NOTes\\qu e\\qu f\\en%"}));
}

TEST(EngraveMakeabar, SegnoLineBeforeItsGroup) {
    // TeX takes a single character as an argument without braces. Heights of two or more
    // characters, the minus sign included, therefore need them, while 4 and 0 stand bare.
    const std::pair<int, const char*> heights[] = {{12, "{12}"}, {4, "4"}, {0, "0"}, {-5, "{-5}"}, {-12, "{-12}"}};
    for (const auto& [h, text] : heights) {
        BarScore score({1, 1});
        score.voice(1, cdef);
        score.voice(2, cdef);
        // The bit is set on the first staff alone, yet the sign is written on both staves.
        setbit(score.notes().ornword[1][3], 4);
        score.notes().segnoht = h;
        Lines lines = score.engrave();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[1], std::string("\\znotes\\segnoo") + text + "9&\\segnoo" + text + "9\\en") << h;
        EXPECT_EQ(lines[2], "\\NOTes\\qu e\\qu f&\\qu e\\qu f\\en%");
    }
}

TEST(EngraveMakeabar, ClefChangeInsideABar) {
    // The staff turns to the bass clef at its third quarter.
    BarScore score({1});
    score.voice(1, cdef);
    NoteRecords& n = score.notes();
    int& change = n.nflag2[1][3];
    setbit(change, 11);
    // The three bits from bit 12 hold the new clef. Their 6 returns in both \setclef16 and
    // \korclef66.
    kor::setbits(change, 3, 12, 6);
    setbit(change, 15);
    n.nclefchange[1] = 1;
    // Time 32 is the start of the third quarter, 2 x 16. From there the position 23 applies, which
    // puts levels 31 and 32 high on the staff: e and f now have stems down, where cdef otherwise
    // gives \qu e and \qu f.
    n.cleftime[1][1] = 32;
    n.clefpos[1][1] = 23;
    EXPECT_EQ(score.engrave(), (Lines{"\\NOTes\\qu c\\qu d\\en%", "\\setclef16%", "\\kornewclefs",
                                      "\\NOTes\\korclef66\\ql{''E}\\ql F\\en%"}));
}

TEST(EngraveMakeabar, ClefSignMakesRoomForTheAccidentalAfterIt) {
    // A clef change on a note with a sharp: the clef moves left by 0.7 noteheads.
    BarScore score({1});
    score.voice(1, cdef);
    NoteRecords& n = score.notes();
    setbit(n.nflag2[1][1], 11);
    kor::setbits(n.nflag2[1][1], 3, 12, 6);
    setbit(n.nflag2[1][1], 15);
    kor::setbits(n.accword[1][1], 2, 0, 2);
    // Slot 0 is the position from the start of the bar; the test above uses slot 1 for a change
    // within it.
    n.clefpos[1][0] = 23;
    score.st().score.headwidth = 6.0f;
    score.st().score.ptsperunit = 100.0f;   // room enough: no extra skip
    Lines lines = score.engrave();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\\setclef16%");
    // rfind with position 0 can match at the very start only, so this is a prefix test that leaves
    // the rest of the line open. The shift is 0.7 x 6 = 4.2 points, and the second \off takes it
    // back so that the notes keep their place.
    EXPECT_EQ(lines[2].rfind("\\NOTes\\off{-4.2pt}\\korclef66\\off{4.2pt}\\", 0), 0u) << lines[2];
}

TEST(EngraveMakeabar, WholeBarRestWithFermataIsCentredAtTheBarLine) {
    BarScore score({1, 1});
    score.voice(1, {rest(64)});
    setbit(score.notes().ornword[1][1], 10);
    score.voice(2, cdef);
    // The first staff contributes nothing but its "&" to the note group. Its rest goes into
    // \atnextbar, because the middle of the bar is known to TeX only once the bar line is reached.
    EXPECT_EQ(score.engrave(), (Lines{"\\NOTes&\\qu c\\qu d\\qu e\\qu f\\en%",
                                      "\\def\\atnextbar{\\znotes\\centerbar{\\pause\\fermataup7}&&\\en}%"}));
    EXPECT_TRUE(score.st().bar.centred[1]);
    EXPECT_FALSE(score.st().bar.centred[2]);
}

TEST(EngraveMakeabar, RestInThePickupBarIsNotCentred) {
    BarScore score({1});
    ScoreState& sc = score.st().score;
    // The rest fills this bar of 16 completely, just as a rest of 64 fills a normal one. Being the
    // pickup is what keeps it in its place as a plain \qp.
    sc.pickuplen = sc.lenbar = 16;
    score.voice(1, {rest(16)});
    EXPECT_EQ(score.engrave(), Lines{"\\NOTes\\qp\\en%"});
    EXPECT_FALSE(score.st().bar.centred[1]);
}

TEST(EngraveMakeabar, MultibarRest) {
    BarScore score({1});
    score.voice(1, {rest(64)});
    NoteRecords& n = score.notes();
    n.mbrestbar = 1;
    n.mbrestlen = 12;
    score.st().score.mbrestwidth = 14.0f;
    // The rest stands for 12 bars and the bar line that follows counts one of them, so the number
    // is advanced by 11. The width of 14 is used up here and reset to 0, so it cannot reach a
    // later rest.
    EXPECT_EQ(score.engrave(), (Lines{"\\NOTES\\en%", "\\def\\atnextbar{\\znotes\\mbrest{12}{14}0\\en}%",
                                      "\\advance\\barno11%"}));
    EXPECT_EQ(score.st().score.mbrestwidth, 0.0f);
}

TEST(EngraveMakeabar, HeaderTextAtTheTopStaff) {
    for (bool later_system : {false, true}) {
        BarScore score({1, 1});
        score.voice(1, cdef);
        score.voice(2, cdef);
        BlockCommands& c = score.st().cmds;
        c.headerpending = true;
        c.headertext = "Menuet" + std::string(74, ' ');
        c.headersize = 16;
        c.headeroffset = 2;
        score.st().score.isys = 2;
        // The text stands 3 higher when the bar opens the system, 21 against 18.
        score.st().bar.lastsys = later_system ? 1 : 2;   // the bar opens system 2, or goes on in it
        score.st().score.raisebase = 3;
        score.st().score.raiseextra = 1;
        std::string h = later_system ? "21" : "18";
        Lines lines = score.engrave();
        ASSERT_EQ(lines.size(), 2u);
        // Staff 2 is the top one, so the text follows the "&" and comes before that staff's notes,
        // which go to the second line. The padding is dropped, and the pending flag is cleared so
        // that the next bar does not write the text again.
        EXPECT_EQ(lines[0], "\\NOTes\\qu c\\qu d\\qu e\\qu f&\\zcharnote{" + h + "}{\\bigfont\\kern-30pt Menuet}%");
        EXPECT_FALSE(c.headerpending);
    }
}

TEST(EngraveMakeabar, VoiceOnNoStaffStops) {
    BarScore score({1});
    score.voice(1, cdef);
    EXPECT_EQ(stops_with(kor::exit_plain, [&] { staff_of_voice(score.st(), 5); }),
              "Trouble finding iv!, ivx,nvmx,ivmx: 5 1 0\n 1 0 0 0\nStop - Program terminated.\n");
}

TEST(EngraveMakeabar, AutomaticDotShiftInTheUpperVoice) {
    BarScore score({1});
    score.voice(1, {{35, 24}, {36, 8}, {37, 32}});
    score.voice(1, {{28, 64}});
    score.st().cmds.autodotshift = true;
    Lines lines = score.engrave();
    ASSERT_GE(lines.size(), 2u);
    // The shift and the note would pass column 72 together.
    EXPECT_EQ(lines[0], "\\NOTesp\\makeatletter\\def\\C@Point#1#2{\\KORpt{-2.0}{.0}0}\\makeatother%");
    EXPECT_EQ(lines[1].rfind("\\qlp{'b}\\nextvoice", 0), 0u) << lines[1];
}

TEST(EngraveSingleNote, FiguresBelowANoteRaiseTheSystemsDrop) {
    BarScore score({1});
    score.voice(1, {{24, 64}});
    KorbState& st = score.st();
    st.notes.clefpos[1][0] = 29;
    st.notes.hasfig[1] = 1;
    setbit(st.notes.nflag2[1][1], 30);   // stem down given
    st.score.figures = true;
    st.score.isys = 1;
    // This gives three entries of 4, with indices 0 to 2; the drop for isys 1 is the one at index
    // 2.
    st.score.figdrop.assign(3, 4);
    // The note writer is called directly here, without engrave(), so the grid is set up by a call
    // of its own. The written note is then read from st.out.itemtext.
    score.grid();
    write_single_note(st, 1, 1, 1);
    EXPECT_EQ(st.out.itemtext, "\\wh{`e}");
    EXPECT_EQ(st.score.figdrop[2], 11);
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

TEST(EngraveMakeabar, BeamedEighthsUseTheBeamWritersAndMoveToTheNextBeam) {
    BarScore score({1});
    score.voice(1, {{29, 8}, {30, 8}, {31, 8}, {32, 8}, {33, 8}, {34, 8}, {35, 8}, {36, 8}});
    score.st().beams.beamgroups = 2;   // 4/4: two beams of four eighths
    Lines lines = score.engrave();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("\\NOtes\\ibu1", 0), 0u) << lines[0];
    EXPECT_EQ(score.st().beams.nbeams[1], 2);
    // curbeam counts from 1, so the value 3 is one past the two beams of the bar.
    EXPECT_EQ(score.st().bar.curbeam[1], 3);   // both beams written and closed
    EXPECT_FALSE(score.st().bar.inbeam[1]);
    EXPECT_EQ(lines.back().substr(lines.back().size() - 4), "\\en%");
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

TEST(EngraveMakeabar, SlurToAFollowingGraceGroupTakesTheHighestFreeNumber) {
    for (bool after_bar : {false, true}) {   // grace group of kind "A" or "W"
        BarScore score({1});
        score.voice(1, cdef);
        NoteRecords& n = score.notes();
        setbit(n.ornword[1][1], 24);
        setbit(n.nflag1[1][1], after_bar ? 31 : 29);
        setbit(n.nflag2[1][1], 4);
        n.ngrace = 1;
        n.gracevoice[1] = 1;
        n.gracenote[1] = 1;
        n.ngracenotes[1] = 1;
        n.gracefirst[1] = 1;
        n.gracebeams[1] = 1;
        n.graceup[1] = true;
        n.gracelev[1] = 30;
        // Bit n of the mask marks slur number n as taken. With bit 8 set the search downwards
        // gives 7, which appears in \islurd7c.
        score.st().slurs.slurmask = 0x100;   // number 8 is taken
        Lines lines = score.engrave();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind("\\NOTes\\islurd7c\\qu c", 0), 0u) << lines[0];   // stem up: slur below
        // The number is stored in the four bits from bit 23 of the note, so that the end of the
        // slur can use the same one.
        EXPECT_EQ(kor::getbits(n.nflag1[1][1], 4, 23), 7);
        // A grace group after the bar line is not reached yet, so number 7 must stay reserved
        // beyond this bar. In the other case the slur ends within the bar and its bit is free
        // again.
        if (after_bar) EXPECT_TRUE(kor::btest(score.st().slurs.slurmask, 7));
        else EXPECT_EQ(score.st().slurs.slurmask & 0x80, 0);
    }
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

// \C@Point has an @ in its name, so TeX can redefine it only between \makeatletter and
// \makeatother. The shifts are passed as text because the writer drops a leading zero: "-.5", but
// "-1.0".
std::string dot_text(const char* x, const char* y) {
    return std::string("\\makeatletter\\def\\C@Point#1#2{\\KORpt{") + x + "}{" + y + "}0}\\makeatother";
}

TEST(EngraveMakeabar, ExplicitDotShiftsOfMainAndChordNotes) {
    for (bool automatic : {false, true}) {
        BarScore score({1});
        score.voice(1, {{33, 48}, {34, 16}});   // dotted half g, quarter a
        score.voice(1, {{26, 64}});
        NoteRecords& n = score.notes();
        score.st().cmds.autodotshift = automatic;
        setbit(n.nflag3[1][1], 19);
        n.ndotshift[1] = 1;
        n.dotshiftx[1][1] = 1.5f;
        n.dotshifty[1][1] = -0.5f;
        setbit(n.nflag1[1][1], 10);          // a chord note b with its own dot shift
        n.nchord = 1;
        kor::setbits(n.chordrec[1], 8, 0, 1);
        kor::setbits(n.chordrec[1], 4, 8, 1);
        kor::set(n.chordrec[1], korb::chordrec::level, 35);
        kor::set(n.chordrec[1], korb::chordrec::dot_shifted);
        // A chord note's shift is kept in tenths with 64 added, in seven bits for each direction:
        // 74 means +1.0 and 61 means -0.3. The main note has plain floats instead.
        kor::setbits(n.chordshift[1], 7, 0, 64 + 10);   // +1.0
        kor::setbits(n.chordshift[1], 7, 7, 64 - 3);    // -0.3
        Lines lines = score.engrave();
        std::string all;
        for (const auto& line : lines) all += line;
        // In the upper voice the automatic shift moves both dots two noteheads left.
        std::string chord = automatic ? dot_text("-1.0", "-.3") : dot_text("1.0", "-.3");
        // The explicit and the automatic shift add up in x, 1.5 - 2.0 = -.5 and for the chord 1.0
        // - 2.0 = -1.0. The y values stay as given.
        std::string main = automatic ? dot_text("-.5", "-.5") : dot_text("1.5", "-.5");
        // Each dot shift has to stand directly before the head it belongs to, chord note first,
        // since the later definition replaces the earlier one.
        EXPECT_NE(all.find(chord + "%\\zhp{'b}" + main + "%\\hlp{`g}"), std::string::npos) << all;
    }
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

TEST(EngraveMakeabar, EveryStaffPlacesTheSkipOfTheBarsAsk) {
    // A sharp on the first note with too little room at the bar start.
    BarScore score({1, 1});
    score.voice(1, cdef);
    score.voice(2, cdef);
    kor::setbits(score.notes().accword[1][1], 2, 0, 2);
    score.st().score.headwidth = 6.0f;
    // One point per unit leaves too little room for the sharp; the clef test above uses 100 to
    // avoid just this skip.
    score.st().score.ptsperunit = 1.0f;
    Lines lines = score.engrave();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("\\NOTes\\ask     \\sh c\\qu c", 0), 0u) << lines[0];
    // The second staff has no sharp but needs the same skip, or its c would no longer stand under
    // that of the first.
    EXPECT_NE(lines[0].find("&\\ask     \\qu c"), std::string::npos) << lines[0];
    const auto& sysask = score.st().space.sysask;
    // resolve_skips fills placeholders by order alone, so a pair too few would give later
    // placeholders the wrong value or end the run with "More ask placeholders than values".
    ASSERT_EQ(sysask.size(), 2u);   // one value pair per placeholder written
    EXPECT_EQ(sysask[0].width, sysask[1].width);
    EXPECT_GT(sysask[0].width, 0.0f);
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

// The text of the bar up to the end of its first note group.
std::string first_group(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        // The size is tested first because size() - 4 would wrap around on a shorter line. If no
        // line ends the group, the text of the whole bar is returned.
        if (line.size() >= 4 && line.compare(line.size() - 4, 4, "\\en%") == 0) break;
    }
    return text;
}

std::size_t count_of(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(EngraveMakeabar, TripletNotesHoldTheVoiceTimeAtTheirStart) {
    // Staff 1: an eighth triplet, a quarter and a half; staff 2: eighths, the
    // second with a user space before it. The triplet's notes all stand at
    // its start, so only staff 2 places the skip at the second eighth.
    BarScore score({1, 1});
    // The first two triplet notes have duration 0 and the last carries the length of all three, so
    // the staff adds up to 0 + 0 + 16 + 16 + 32 = 64.
    score.voice(1, {{29, 0}, {30, 0}, {31, 16}, {32, 16}, {33, 32}});
    score.voice(2, {{22, 8}, {23, 8}, {24, 8}, {25, 8}, {26, 8}, {27, 8}, {28, 8}, {29, 8}});
    NoteRecords& n = score.notes();
    setbit(n.ornword[2][2], 26);
    n.nuspace = 1;
    // Time 8 is the second eighth of staff 2. A triplet note that moved the time of staff 1 on
    // could meet this space too and place a second skip.
    n.uspacetime[1] = 8;
    n.uspacevoice[1] = 2;
    n.uspacewidth[1] = 5.0f;
    score.st().score.headwidth = 6.0f;
    score.st().score.ptsperunit = 1.0f;
    std::string group = first_group(score.engrave());
    std::size_t staff2 = group.find('&');
    ASSERT_NE(staff2, std::string::npos) << group;
    EXPECT_EQ(count_of(group.substr(0, staff2), "\\ask"), 0u) << group;
    EXPECT_EQ(count_of(group.substr(staff2), "\\ask"), 1u) << group;
}

TEST(EngraveMakeabar, ChordInATripletHasTheHeadOfAQuarter) {
    // A quarter triplet (the last note carries the whole half) with a chord
    // on its last note, then a half: the chord head is a quarter head.
    BarScore score({1});
    // Alone, a duration of 32 means a half note. Here it is the sum of three triplet notes, so the
    // head must follow the written value: \zq for the g at level 33, and no \zh in the group.
    score.voice(1, {{29, 0}, {30, 0}, {31, 32}, {29, 32}});
    NoteRecords& n = score.notes();
    setbit(n.nflag1[1][3], 10);
    n.nchord = 1;
    kor::setbits(n.chordrec[1], 8, 0, 3);
    kor::setbits(n.chordrec[1], 4, 8, 1);
    kor::set(n.chordrec[1], korb::chordrec::level, 33);
    std::string group = first_group(score.engrave());
    EXPECT_NE(group.find("\\zq g"), std::string::npos) << group;
    EXPECT_EQ(group.find("\\zh"), std::string::npos) << group;
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

TEST(EngraveMakeabar, SlurToAGraceGroupWithAllNineNumbersInUseStops) {
    BarScore score({1});
    score.voice(1, cdef);
    NoteRecords& n = score.notes();
    setbit(n.ornword[1][1], 24);
    setbit(n.nflag1[1][1], 29);
    setbit(n.nflag2[1][1], 4);
    n.ngrace = 1;
    n.gracevoice[1] = 1;
    n.gracenote[1] = 1;
    n.ngracenotes[1] = 1;
    n.gracefirst[1] = 1;
    n.gracelev[1] = 30;
    // 511 sets bits 0 to 8, so all nine slur numbers are taken and the search that found 7 in the
    // earlier test finds none.
    score.st().slurs.slurmask = 511;
    std::string console = stops_with(kor::exit_plain, [&] { score.engrave(); });
    EXPECT_EQ(console, "You defined the tenth slur, one too many!\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace korb
