/*
 * Calls block_command on one command at a time, without running kora as a program. CommandReader
 * holds a KoraState, load feeds it text, and command_at moves to a column and makes the call; the
 * tests then look at the changed state, the column where reading ended, or the captured console
 * text. A command that stops the run comes back as an exit status, and one that succeeds as -1.
 * Loading new text leaves the rest of the state alone, so some tests build on earlier commands,
 * while the tables make a new CommandReader for each case.
 */
#include "first-pass/block_commands.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/console.hpp"
#include "first-pass/kora_state.hpp"
#include "support/test_dirs.hpp"

namespace kora {
namespace {

using Prepare = void (*)(KoraState&);

// A score of one staff in 4/4 with 10 systems on 2 pages, in its first block,
// with one line of music whose commands are read one at a time.
class CommandReader {
public:
    // The score lies in ks.hdr and the reading position within the block in ks.blk. Entries of
    // nsperi count from instrument 1, so index 0 is a filler. Lengths are in units of 64 to a
    // whole note, which makes a 4/4 bar 64 and a quarter note 16.
    CommandReader() : redirect_(typed_, shown_) {
        ks.hdr.nv = 1;
        ks.hdr.noinst = 1;
        ks.hdr.nsperi = {0, 1};
        ks.hdr.npages = 2;
        ks.hdr.nsyst = 10;
        ks.hdr.indentfrac = 0.15f;
        ks.blk.start_block(1);
        ks.blk.lenbar_now = 64;
    }

    // The input from here on: the line of music first, then any lines after it;
    // answers is what the musician types.
    void load(const std::string& text, const std::string& answers = "") {
        // An earlier text may have been read to its end, and str() alone does not reset the
        // end-of-file flag. Without clear() the new text could not be read. The same goes for the
        // typed answers below.
        input_.clear();
        input_.str(text);
        typed_.clear();
        typed_.str(answers);
        attach_source(ks.src, input_);
        // A column of line_len marks the current line as used up, so the nextchar below fetches
        // the first line of the new text, raises linenum from 0 to 1 and leaves column 1 as the
        // current character.
        ks.src.icol = line_len;
        ks.src.linenum = 0;
        ks.src.eof = false;
        nextchar(ks.src);
    }

    // Reads the command that starts at column col; the exit status if it
    // stopped the run, else -1.
    int command_at(int col) {
        while (ks.src.icol < col) nextchar(ks.src);
        // The position only moves forward, so commands on one line must be taken from left to
        // right. Only RunStop counts as a stopped run; any other exception reaches the test and
        // fails it.
        try {
            block_command(ks, ks.src.at(col));
        } catch (const kor::RunStop& stop) {
            return stop.status;
        }
        return -1;
    }

    // Loads text and reads the command at its first non-blank character.
    int run(const std::string& text, Prepare prepare = nullptr, const std::string& answers = "") {
        load(text, answers);
        // This comes after the constructor and load, so it overrides the usual state, and what it
        // sets stays in ks for later calls on the same reader.
        if (prepare) prepare(ks);
        // Columns count from 1 and string positions from 0: the "h" of "  h " is at position 2 and
        // so in column 3.
        return command_at(static_cast<int>(text.find_first_not_of(' ')) + 1);
    }

    // Text collects here over all commands of one reader, as load does not clear it. An exact
    // comparison after a second run includes what the first one printed.
    std::string shown() const { return shown_.str(); }

private:
    kortest::ScratchDir dir_;   // the reports write "koraerr.dat"
    // Members are built in the order they are declared, and redirect_ is given both of these
    // streams, so they must stand before it. They also outlive it when the reader is destroyed.
    std::istringstream typed_;
    std::ostringstream shown_;
    kor::ConsoleRedirect redirect_;
    std::istringstream input_;

public:
    // Declared after input_, so it is destroyed first, while the stream attached to its source
    // still exists.
    KoraState ks;
};

// Tests on this fixture call run and load directly and share one state throughout the test. Tables
// use plain tests and make their own readers.
class BlockCommands : public ::testing::Test, public CommandReader {};

// The report's message line and the marker above the column.
std::string report(const std::string& message, int col) {
    // The marker is put in column col by col - 1 blanks: column 4 gives three blanks and then "v".
    // Starting at the colon leaves the line and bar numbers to separate checks.
    return ": " + message + "\n" + std::string(col - 1, ' ') + "v\n";
}

// Bars already counted are what tells a later block from the first one.
void later_block(KoraState& ks) { ks.bars.ibarcnt = 4; }
void after_a_note(KoraState& ks) { ks.blk.voice[1].nnl = 1; }
// Setting both iv and ivx means another staff; in_second_voice sets ivx alone, so the staff is
// still the first. Repeats and voltas differ in which of the two they accept.
void in_staff2(KoraState& ks) { ks.blk.iv = ks.blk.ivx = 2; }
void in_second_voice(KoraState& ks) { ks.blk.ivx = 2; }
void with_pickup(KoraState& ks) { ks.hdr.pickuplen = 16; }
void pages_unset(KoraState& ks) { ks.hdr.npages = 0; ks.hdr.nsyst = 2; }
void two_instruments(KoraState& ks) { ks.hdr.noinst = 2; ks.hdr.nsperi = {0, 1, 1}; }
void transposed_up_two(KoraState& ks) { ks.blk.itransamt = 2; }

TEST_F(BlockCommands, RecognisesTheCommandCharacters) {
    // "M" is in the refused list although "L4M" uses it: there it is read as part of the "L"
    // command and cannot start one of its own.
    for (char c : std::string("lhwmCRVBPWTAKSLF")) EXPECT_TRUE(is_block_command(c)) << c;
    for (char c : std::string("abcgrzGMDXo|/ 0")) EXPECT_FALSE(is_block_command(c)) << c;
}

TEST(BlockCommandErrors, EveryMessageAtItsColumnAndBar) {
    // The column is where the marker must stand. For a wrong character that is the character
    // itself, as in column 3 of "w5x"; a value out of range may be marked at the start of its
    // command, as in column 1 of "w1000".
    struct Case {
        const char* text;
        Prepare prepare;
        const char* message;
        int col;
    };
    // Cases with leading blanks show that columns count from the start of the line and not from
    // the command. Limits apply to the final value: "w999.5" rounds to 1000 and is refused, "l0.4"
    // rounds to 0, and "K+0+6" after a transposition of 2 gives 8 sharps.
    const Case cases[] = {
        {"wx", nullptr, "Illegal character after \"l\", \"w\", or \"h\"", 2},
        {"w500", later_block, "Symbol must go at top of first input block", 2},
        {"w5x", nullptr, "Illegal unit; must be \"p\",\"i\",or\"m\"", 3},
        {"h+x", nullptr, "There must be a digit here", 3},
        {"l+2", nullptr, "\"+\" or \"-\" not permitted here", 2},
        {"w ", nullptr, "Symbol \"w\" (width) must be followed by a digit", 2},
        {"  h ", nullptr, "\"h\" or \"l\" must be first character in line", 3},
        {"  h+2", nullptr, "\"h\" or \"l\" must be first character in line", 4},
        {"h", in_staff2, "You entered \"h\" not at beginning of block", 1},
        {"l", after_a_note, "You entered \"l\" not at beginning of block", 1},
        {"m24", in_staff2, "Meter change only OK in voice 1, at start of block", 1},
        {"m24", after_a_note, "Meter change only OK in voice 1, at start of block", 1},
        {"m24", with_pickup, "Meter change in first block not allowed with a pickup", 1},
        {"m0/4/0/4", nullptr, "Digit 0 not allowed here", 4},
        {"m0404", nullptr, "Digit 0 not allowed here", 2},
        {"m3x34", nullptr, "There must be a digit here", 3},
        {"m34-312", nullptr, "Printed meter cannot be printed", 4},      // -3 over 12: no field for 12
        {"Tt", later_block, "Titles must be in the first input block", 1},   // korb would never print it
        {"Cx", nullptr, "Must have t,s,m,a,n,r,b or 1-6 after C", 2},
        {"Rl", in_second_voice, "Repeats can only go in voice 1", 1},
        {"Rlx", nullptr, "Illegal character after \"R\" (repeat/double bar)", 3},
        {"V1", in_staff2, "Voltas are only allowed in voice #1", 1},
        {"P3", after_a_note, "Only allowed at beginning of block", 1},
        {"Plx", nullptr, "Only \"l\", \"r\", or digit allowed after \"P\"", 3},
        {"W5", nullptr, "Next char after \" W\" must be \".\"", 2},
        {"W.x", nullptr, "Next char after \" W.\" must be 0-9", 3},
        {"Tx", nullptr, "Must put \"i\", \"t\", or \"c\" after \"T\"", 2},
        {"Ax", nullptr, "The only legal entries after \"A\" are \"r,s,b,a,i,I,d\"", 2},
        {"Aa1.2x", nullptr, "The only legal entries after \"A\" are \"r,s,b,a,i,I,d\"", 6},
        // \afterruleskip has five columns, kortex.dat ten; "I" divides a later "i"
        {"  Aa99999 ", nullptr, "Bar-line factor after \"Aa\" must be from 0.001 to 9.999", 4},
        {"Aa10 ", nullptr, "Bar-line factor after \"Aa\" must be from 0.001 to 9.999", 2},
        {"Ara0 ", nullptr, "Bar-line factor after \"Aa\" must be from 0.001 to 9.999", 3},
        {"AI0 ", later_block, "Spacing factor after \"AI\" must be from 0.001 to 1000", 2},
        {"Aa1I.0001 ", nullptr, "Spacing factor after \"AI\" must be from 0.001 to 1000", 4},
        {"Ai1001 ", later_block, "Spacing factor after \"Ai\" must be at most 1000", 2},
        {"K2", nullptr, "\"K\" (transpose or key change) must be followed by \"+,-\"", 2},
        {"K+2 ", nullptr, "1st number after \"K\" must be followed by \"+,-\"", 4},
        {"K+2+1 ", later_block, "Transposition must be at top of first input block", 6},
        // korb prints a key as a sign and one digit, the line width in three columns
        {"K+2+8 ", nullptr, "A key signature has at most 7 sharps or flats", 1},
        {"  K-1-9 ", nullptr, "A key signature has at most 7 sharps or flats", 3},
        {"K+0+10 ", nullptr, "A key signature has at most 7 sharps or flats", 1},
        {"K+0+6 ", transposed_up_two, "A key signature has at most 7 sharps or flats", 1},   // prints 8
        {"w1000", nullptr, "Line width must be from 1 to 999 points", 1},
        {"w999.5", nullptr, "Line width must be from 1 to 999 points", 1},
        {"  w0 ", nullptr, "Line width must be from 1 to 999 points", 3},
        {"l0.4 ", nullptr, "Line width must be from 1 to 999 points", 1},
        {"l66666666665", nullptr, "Line width must be from 1 to 999 points", 1},
        {"h0 ", nullptr, "Page height must be from 1 to 1000000000 points", 1},
        {"h9999999999i", nullptr, "Page height must be from 1 to 1000000000 points", 1},
        {"S6", later_block, "\"S\" can only be in first input block", 1},
        {"L0", nullptr, "Need integer to define forced line break", 2},
        {"L12 ", nullptr, "Forced line break at line num > nsyst", 4},
        {"L4x", nullptr, "Must have \" \", \"P\", or \"M\" here", 3},
        {"L4P0", nullptr, "Need integer to define forced page break", 4},
        {"L4P2x", nullptr, "Illegal character in linebreak symbol", 5},
        {"L4M+x", nullptr, "Integer required here", 5},
        {"L4Mi0.2", nullptr, "Decimal number required here", 5},
        {"L4Mrx", nullptr, "Must have \"+\" or \"-\" after \"r\" as movement break option", 5},
        {"L4Mn8", two_instruments, "New noinst must come here", 5},
        {"L4Mn13", two_instruments, "Must enter inst. # from orig. list here", 6},
        {"L4Mn212tx", two_instruments, "Must have t,s,m,a,n,r,b or 1-6 as clef symbol here", 9},
        {"L4Mq", nullptr, "Illegal character after Movement break symbol", 4},
    };
    for (const auto& c : cases) {
        // A refused command may leave the state half changed, so no case reuses the reader of
        // another.
        CommandReader t;
        const int status = t.run(c.text, c.prepare);
        EXPECT_EQ(status, kor::exit_error) << c.text;
        const std::string out = t.shown();
        EXPECT_NE(out.find(report(c.message, c.col)), std::string::npos) << c.text << "\n" << out;
        // The bar number is left open, because later_block changes it. ReportsNameTheBarBeingRead
        // checks it.
        EXPECT_NE(out.find("ERROR in line 1, bar "), std::string::npos) << c.text;
        // "Return code 1" and its line end are 14 characters, and they must be the last thing
        // printed.
        EXPECT_EQ(out.substr(out.size() - 14), "Return code 1\n") << c.text;
    }
}

TEST_F(BlockCommands, ReportsNameTheBarBeingRead) {
    // The bar being read is one after those finished: 6 counted before the block and 2 within it,
    // less the offset of 1, plus 1, gives 8.
    ks.bars.ibarcnt = 6;
    ks.bars.baroffset = 1;
    ks.blk.nbars = 2;
    load("Cx");
    EXPECT_EQ(command_at(1), kor::exit_error);
    EXPECT_NE(shown().find("ERROR in line 1, bar 8: Must have"), std::string::npos) << shown();
}

TEST_F(BlockCommands, PageDimensionsInPointsInchesAndMillimetres) {
    // Results are whole points at 72 to the inch: 6.5 inches give 468, and 190 mm give 190 / 25.4
    // * 72 = 538.6, so 539. The dimension a case leaves alone keeps its starting value, 524 wide
    // or 740 high. Without a unit, reading ends on the blank after the number, as in column 7 of
    // "w500.7 ".
    struct Case {
        const char* text;
        float width, height;
        int col;   // the column the command ends on: the unit
    };
    const Case cases[] = {
        {"w6.5i ", 468.0f, 740.0f, 5},
        {"w190m ", 539.0f, 740.0f, 5},
        {"l500p ", 500.0f, 740.0f, 5},
        {"w500.7 ", 501.0f, 740.0f, 7},
        {"h700 ", 524.0f, 700.0f, 5},
        {"h10i ", 524.0f, 720.0f, 4},
        {"w999.4 ", 999.0f, 740.0f, 7},   // the widest and narrowest printable
        {"w.5 ", 1.0f, 740.0f, 4},
        {"h1 ", 524.0f, 1.0f, 3},
        {"h1000000000 ", 524.0f, 1.0e9f, 12},
    };
    for (const auto& c : cases) {
        CommandReader t;
        EXPECT_EQ(t.run(c.text), -1) << c.text;
        EXPECT_EQ(t.ks.lay.linewidth, c.width) << c.text;
        EXPECT_EQ(t.ks.lay.pageheight, c.height) << c.text;
        EXPECT_EQ(t.ks.src.icol, c.col) << c.text;
        // The flag is expected after any "h" command here, also where it gives a height and no
        // header text follows.
        EXPECT_EQ(t.ks.lay.headerline, c.text[0] == 'h') << c.text;
    }
}

TEST_F(BlockCommands, HeaderLinesTakeTheNextInputLine) {
    // A sign and number after "h", with more text behind them, still mean a header line: what
    // counts as the header is the line below.
    for (const char* text : {"h\nA header\nc4 /\n", "h+2 x\nA header\nc4 /\n", "l\nSecond line\nc4 /\n"}) {
        CommandReader t;
        EXPECT_EQ(t.run(text), -1) << text;
        EXPECT_EQ(t.ks.lay.headerline, text[0] == 'h') << text;
        // The command itself has consumed the text line, so its letters can never be taken for
        // notes.
        EXPECT_EQ(t.ks.src.linenum, 2) << text;
        EXPECT_EQ(nextchar(t.ks.src), 'c') << text;   // the music goes on after the text line
        EXPECT_EQ(t.ks.src.linenum, 3) << text;
    }
}

TEST_F(BlockCommands, MeterChangeSetsTheBarLengthFromHereOn) {
    // The first two numbers count and the last two are printed; the bar length comes from the
    // first pair. 12/8 gives 12 * 8 = 96 and 3/16 gives 3 * 4 = 12. A denominator of 0 means a
    // whole note, so 2/0 is 128. In "mo4o4" the "o" is a numerator of 1, which gives 16. A printed
    // number may be negative, as in "m34-34".
    struct Case {
        const char* text;
        int lenbar;
        int col;   // the last character of the printed meter
    };
    const Case cases[] = {
        {"m3/4/3/4 ", 48, 9},  {"m3434 ", 48, 5}, {"m128128 ", 96, 7}, {"mo4o4 ", 16, 5},
        {"m3232 ", 96, 5},     {"m6868 ", 48, 5}, {"m3/8/6/8/ ", 24, 9}, {"m316316 ", 12, 7},
        {"m2/0/2/0 ", 128, 9}, {"m34-34 ", 48, 6},
    };
    for (const auto& c : cases) {
        CommandReader t;
        EXPECT_EQ(t.run(c.text), -1) << c.text;
        EXPECT_EQ(t.ks.blk.lenbar_now, c.lenbar) << c.text;
        EXPECT_EQ(t.ks.src.icol, c.col) << c.text;
        EXPECT_TRUE(t.ks.blk.began_with_meter) << c.text;
        // The header's own meter and bar length stay as they were; the change is kept in the
        // block's state.
        EXPECT_EQ(t.ks.hdr.meternum, 0) << c.text;
        EXPECT_EQ(t.ks.hdr.lenbar, 64) << c.text;
    }
}

// The ban on a meter change with a pickup holds for the first block only. With bars already
// counted, 2/4 is accepted and gives 32 units.
TEST_F(BlockCommands, MeterChangeInALaterBlockOfAPieceWithAPickup) {
    ks.hdr.pickuplen = 16;
    ks.bars.ibarcnt = 3;
    EXPECT_EQ(run("m2424 "), -1);
    EXPECT_EQ(ks.blk.lenbar_now, 32);
}

TEST_F(BlockCommands, MeterChangeWithABadDenominatorOrCount) {
    // 5 is no note length. This message has neither bar number nor column marker, so report() does
    // not fit and the text is matched up to the return code.
    EXPECT_EQ(run("m3535 "), kor::exit_error);
    EXPECT_NE(shown().find("\nYou entered an invalid note-length value: 5\nReturn code 1\n"), std::string::npos)
        << shown();
}

TEST_F(BlockCommands, NegativeCountingMeterIsRefused) {
    // The marker stands on the digit in column 3, after the sign, since the number is judged once
    // it has been read.
    EXPECT_EQ(run("m-434 "), kor::exit_error);
    EXPECT_NE(shown().find(report("Counting meter cannot be negative", 3)), std::string::npos) << shown();
}

TEST_F(BlockCommands, SmallCommandsRecordTheirFlags) {
    EXPECT_EQ(run("Cb /"), -1);
    EXPECT_TRUE(ks.blk.clef_last);
    EXPECT_EQ(ks.src.icol, 2);

    // "R" takes a run of letters and stops at the blank in column 7. "B" below takes nothing more
    // and ends on its own column.
    EXPECT_EQ(run("RlrdDb c4"), -1);
    EXPECT_EQ(ks.src.icol, 7);
    EXPECT_EQ(run("Pl12 "), -1);
    EXPECT_EQ(ks.src.icol, 5);
    EXPECT_EQ(run("B c4"), -1);
    EXPECT_EQ(ks.src.icol, 1);

    // Figures are on from the start, and "F" turns them off. Checking first makes sure the change
    // comes from "F".
    EXPECT_TRUE(ks.blk.figures_on);
    EXPECT_EQ(run("F c4"), -1);
    EXPECT_FALSE(ks.blk.figures_on);
}

TEST_F(BlockCommands, VoltaTextRunsToTheBlank) {
    // A volta is accepted in the second voice of the first staff, where a repeat is refused. "V1"
    // in another staff is an error, as the table above has it.
    EXPECT_EQ(run("V1. c4", in_second_voice), -1);
    EXPECT_TRUE(ks.blk.volta_seen);
    EXPECT_EQ(ks.src.icol, 4);
    EXPECT_EQ(shown(), "");
}

TEST_F(BlockCommands, VoltaTextPastTenCharactersWarnsAndGoesOn) {
    // The options "x" and "b" do not count towards the ten characters, so nothing is cut here.
    // "1.2.3.4.5.6." below has twelve.
    EXPECT_EQ(run("V1234567890xb c4"), -1);   // ten characters of text and two options
    EXPECT_EQ(shown(), "");
    // Loading new text does not start a new block. Were the flag left set, the warning about a
    // second volta would be printed too and the exact comparison would fail.
    ks.blk.volta_seen = false;   // as in the next block
    EXPECT_EQ(run("V1.2.3.4.5.6. c4"), -1);
    EXPECT_EQ(shown(), "WARNING: Volta text in line 1 is cut to 10 characters\n");
}

TEST_F(BlockCommands, SecondVoltaInABlockWarnsAndGoesOn) {
    load("V1 c4 V2 d4 V3");
    EXPECT_EQ(command_at(1), -1);
    // The second volta stands in column 7, and the command returns normally although its message
    // is worded as an error.
    EXPECT_EQ(command_at(7), -1);
    // The source line is shown with its trailing blanks, here 14 characters and 64 blanks, between
    // a marker above and one below column 7.
    EXPECT_EQ(shown(),
              "\n*******WARNING********\n"
              "\n\nERROR in line 1, bar 1: There is more than one volta in this input block.\n"
              "      v\n" + ("V1 c4 V2 d4 V3" + std::string(64, ' ')) + "\n      ^\n"
              "This may work in a score, but WILL NOT work in parts.\n"
              "Safest to have only 1 volta per block, at the start of the block\n");
    // The error file gets the line number in six columns, even though this is a warning and the
    // run goes on.
    EXPECT_EQ(kortest::read_file("koraerr.dat"), "     1\n");

    ks.blk.start_block(1);   // a new block may have its volta again
    EXPECT_FALSE(ks.blk.volta_seen);
}

// With 4 bars before the block and 2 finished in it, the bar being read is 4 + 2 + 1 = 7. Bar 6
// keeps -1, the value of a bar with no spacing set.
TEST_F(BlockCommands, MinimumSpacingGoesToTheBarBeingRead) {
    ks.bars.ibarcnt = 4;
    ks.blk.nbars = 2;
    EXPECT_EQ(run("W.5 c4"), -1);
    EXPECT_FLOAT_EQ(ks.lay.bar_at(7).minspace, 0.5f);
    EXPECT_EQ(ks.lay.bar_at(6).minspace, -1.0f);
    EXPECT_EQ(ks.src.icol, 3);
}

TEST_F(BlockCommands, TitlesAddToTheTitleWordAndSkipTheirText) {
    // Each kind of title adds its own value to the word: 1 for "i", 2 for "t" and 4 for "c". So it
    // goes from 1 to 5, and to 7 once the subtitle is read.
    load("Ti\nThe title\nTc\nThe composer\nc4 /\n");
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(ks.lay.titleword, 1);
    // The title text has been skipped to the end of its line, so the next nextchar begins the line
    // after it.
    EXPECT_EQ(ks.src.icol, line_len);
    EXPECT_EQ(nextchar(ks.src), 'T');
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(ks.lay.titleword, 5);
    EXPECT_EQ(nextchar(ks.src), 'c');
    EXPECT_EQ(ks.src.linenum, 5);

    EXPECT_EQ(run("Tt\nSubtitle\n"), -1);
    EXPECT_EQ(ks.lay.titleword, 7);

    // "Ti" given twice must leave 1. Adding its value again would make 2, which is the value of
    // "Tt".
    ks.lay.titleword = 0;
    load("Ti\nFirst try\nTi\nThe title\n");
    EXPECT_EQ(command_at(1), -1);
    // Needed because the column is still line_len after the skipped text and command_at(1) would
    // not move on to the second "Ti" by itself.
    nextchar(ks.src);
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(ks.lay.titleword, title_i);   // still one title line, not a "Tt" line
}

TEST_F(BlockCommands, OptionsSetTheSpacingFactors) {
    // The first "A" takes only letters and stops at the blank in column 6; the second, in column
    // 7, takes two factors in a row and ends on the blank in column 16.
    EXPECT_EQ(run("Arbsd Aa1.2i0.9 "), -1);
    EXPECT_EQ(command_at(7), -1);
    EXPECT_FLOAT_EQ(ks.lay.barfac, 1.2f);
    EXPECT_FLOAT_EQ(ks.lay.firstpagefac, 0.9f);
    EXPECT_EQ(ks.src.icol, 16);

    // In a later block "I" and "a" still take effect while "i" changes nothing. A factor may start
    // with its decimal point.
    EXPECT_EQ(run("Ai0.8I1.5a.9 ", later_block), -1);
    EXPECT_FLOAT_EQ(ks.lay.firstpagefac, 0.9f);   // only the first block sets it
    EXPECT_FLOAT_EQ(ks.lay.allpagesfac, 1.5f);
    EXPECT_FLOAT_EQ(ks.lay.barfac, 0.9f);

    EXPECT_EQ(run("Aa9.999I1000i0 ", later_block), -1);   // "i0" is no factor: none pending
    EXPECT_FLOAT_EQ(ks.lay.allpagesfac, 1000.0f);
}

TEST_F(BlockCommands, TranspositionThenKeyChange) {
    // itransamt becomes 1 and not 2: it holds the shift in the key signature, from 0 to 1, and not
    // the first number. In the first block a transposition changes the starting key and records no
    // key change.
    EXPECT_EQ(run("K+2+1 "), -1);
    EXPECT_EQ(ks.hdr.key_at_start, 1);
    EXPECT_EQ(ks.blk.itransamt, 1);
    EXPECT_TRUE(ks.lay.keychanges.empty());

    ks.bars.ibarcnt = 4;
    // The shift must survive the start of a new block, because later keys are moved by it: the key
    // of 3 given below is stored as 3 + 1 = 4.
    ks.blk.start_block(1);
    ks.blk.nbars = 2;
    EXPECT_EQ(run("K+0+3 "), -1);
    ASSERT_EQ(ks.lay.keychanges.size(), 1u);
    // Between bars the change is stored under the last finished bar, 4 + 2 = 6, and not under the
    // one about to begin.
    EXPECT_EQ(ks.lay.keychanges[0].bar, 6);
    EXPECT_EQ(ks.lay.keychanges[0].key, 4);
    EXPECT_FALSE(ks.lay.keychanges[0].midbar);
    EXPECT_EQ(ks.src.icol, 6);
}

TEST(BlockCommandKeys, SevenSharpsOrFlatsAtMost) {
    struct Case { const char* text; Prepare prepare; int start, change; };
    // The limit applies to the key after transposing, so 9 sharps with a shift of -2 pass as 7. A
    // first number of 0 makes "K" a key change even in the first block and leaves the starting key
    // alone. A change of 0 in a case means that none is looked for.
    const Case cases[] = {
        {"K+2+7 ", nullptr, 7, 0},
        {"K-3-7 ", nullptr, -7, 0},
        {"K+0-7 ", nullptr, 0, -7},
        {"K+0+9 ", [](KoraState& ks) { ks.blk.itransamt = -2; }, 0, 7},   // prints 7
    };
    for (const auto& c : cases) {
        CommandReader t;
        EXPECT_EQ(t.run(c.text, c.prepare), -1) << c.text << t.shown();
        EXPECT_EQ(t.ks.hdr.key_at_start, c.start) << c.text;
        if (c.change != 0) {
            ASSERT_EQ(t.ks.lay.keychanges.size(), 1u) << c.text;
            EXPECT_EQ(t.ks.lay.keychanges[0].key, c.change) << c.text;
        }
    }
}

TEST_F(BlockCommands, KeyChangeInMidBarBelongsToThatBar) {
    ks.hdr.keysig = -1;
    ks.bars.ibarcnt = 4;
    ks.blk.nbars = 1;
    // One bar of 64 and a quarter note of 16 have been read, so the voice stands inside its second
    // bar. The change then goes to the bar in progress, 4 + 1 + 1 = 6, and is marked as mid-bar.
    ks.blk.voice[1].itsofar = 64 + 16;
    EXPECT_EQ(run("K-0-2 "), -1);
    ASSERT_EQ(ks.lay.keychanges.size(), 1u);
    EXPECT_EQ(ks.lay.keychanges[0].bar, 6);
    EXPECT_EQ(ks.lay.keychanges[0].key, -2);
    EXPECT_TRUE(ks.lay.keychanges[0].midbar);
}

TEST_F(BlockCommands, OnlyOneKeyChangePerBlock) {
    // The first change is accepted. The second is refused once both its numbers are read, which
    // puts the marker on the blank in column 12.
    load("K+0+3 K+0-1 ");
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(command_at(7), kor::exit_error);
    EXPECT_NE(shown().find(report("Only one key change allowed per input block", 12)), std::string::npos) << shown();
}

TEST_F(BlockCommands, SystemsAndPages) {
    EXPECT_EQ(run("S6P2 "), -1);
    EXPECT_EQ(ks.hdr.nsyst, 6);
    EXPECT_EQ(ks.hdr.npages, 2);
    EXPECT_EQ(ks.src.icol, 5);
    // Without a "P" part the number of pages stays as it was.
    EXPECT_EQ(run("S8 "), -1);
    EXPECT_EQ(ks.hdr.nsyst, 8);
    EXPECT_EQ(ks.hdr.npages, 2);
}

TEST_F(BlockCommands, LineAndPageBreaks) {
    ks.bars.ibarcnt = 4;
    ks.blk.nbars = 1;
    EXPECT_EQ(run("L4P2 L7 "), -1);
    EXPECT_EQ(ks.src.icol, 5);
    EXPECT_EQ(command_at(6), -1);
    // Two breaks make three entries because the list begins with one of its own at index 0; forced
    // breaks start at index 1. The list of page breaks is built the same way. Both line breaks
    // fall in bar 4 + 1 + 1 = 6.
    ASSERT_EQ(ks.lay.linebreaks.size(), 3u);
    EXPECT_EQ(ks.lay.linebreaks[1].bar, 6);
    EXPECT_EQ(ks.lay.linebreaks[1].system, 4);
    EXPECT_EQ(ks.lay.linebreaks[2].system, 7);
    ASSERT_EQ(ks.lay.pagebreaks.size(), 2u);
    EXPECT_EQ(ks.lay.pagebreaks[1].page, 2);
    EXPECT_EQ(ks.lay.pagebreaks[1].system, 4);
    EXPECT_TRUE(ks.lay.movements.empty());
}

TEST_F(BlockCommands, BreaksMustGoForward) {
    load("L5 L3 ");
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(command_at(4), kor::exit_error);
    EXPECT_NE(shown().find(report("You already forced a line break at a later line", 5)), std::string::npos)
        << shown();
}

TEST_F(BlockCommands, FirstBreakMayNameSystemOne) {
    // The entry already in the list does not rule out system 1, although each further break is
    // checked against the one before.
    EXPECT_EQ(run("L1 "), -1);
    EXPECT_EQ(ks.lay.linebreaks.back().system, 1);
}

TEST_F(BlockCommands, BreakWithoutPagesAsksTheMusician) {
    const std::string question =
        "\nWARNING! You forced a line break at line  3 but npage = 0.  Continue?\n";
    EXPECT_EQ(run("L3 ", pages_unset, "y\n"), -1);
    // The question is all that is shown. The line number in it is padded to two columns, hence the
    // two blanks before 3.
    EXPECT_EQ(shown(), question);
    EXPECT_EQ(ks.lay.linebreaks.back().system, 3);   // beyond nsyst, but confirmed
}

TEST(BlockCommandQuestion, OnlyYesGoesOn) {
    // A capital "Y" counts as yes. An empty line and the end of the input both stop the run, so
    // silence is never taken for consent.
    for (const char* answer : {"n\n", "\n", "Y\n", ""}) {
        CommandReader t;
        const bool yes = answer[0] == 'Y';
        EXPECT_EQ(t.run("L3P1 ", pages_unset, answer), yes ? -1 : kor::exit_error) << answer;
        if (!yes) {
            EXPECT_EQ(t.shown().substr(t.shown().size() - 14), "Return code 1\n") << answer;
        }
        // A refused break leaves only the entry that the list starts with.
        EXPECT_EQ(t.ks.lay.pagebreaks.size(), yes ? 2u : 1u) << answer;
    }
}

TEST_F(BlockCommands, ConfirmedBreakStillChecksWhatFollows) {
    // A yes answers the question only; the rest of the command is still read. After it, the stray
    // "x" gets another message than in "L4x", where the pages are set.
    EXPECT_EQ(run("L3x ", pages_unset, "y\n"), kor::exit_error);
    EXPECT_NE(shown().find(report("Illegal character in linebreak symbol", 3)), std::string::npos) << shown();
}

TEST_F(BlockCommands, MovementBreakWithNewInstruments) {
    two_instruments(ks);
    ks.hdr.nv = 1;
    // Both values are leftovers of the music before the break. The test wants them back at 0, so
    // that the new set of instruments starts with empty voices.
    ks.blk.voice[2].nnl = 3;
    ks.blk.ivmx2[1] = 2;
    // The command reads as an indentation of .2, then 2 instruments, numbers 1 and 2 of the
    // original list, then one clef for each of their staves. One staff each makes nv 2.
    EXPECT_EQ(run("L4Mi.2n212tb c4"), -1);
    ASSERT_EQ(ks.lay.movements.size(), 1u);
    EXPECT_EQ(ks.lay.movements[0].system, 4);
    EXPECT_FLOAT_EQ(ks.lay.movements[0].indent, 0.2f);
    EXPECT_EQ(ks.hdr.nv, 2);
    EXPECT_EQ(ks.blk.voice[2].nnl, 0);
    EXPECT_EQ(ks.blk.ivmx2[1], 0);
    EXPECT_EQ(ks.src.icol, 13);
}

TEST_F(BlockCommands, MovementIndentationCarriesOver) {
    // The first movement has no "i" and takes the score's indentation, the second sets .3, and the
    // third inherits that and not the score's value.
    load("L4M L6Mc+20i.3 L8Mr- ");
    EXPECT_EQ(command_at(1), -1);
    EXPECT_EQ(command_at(5), -1);
    EXPECT_EQ(command_at(16), -1);
    ASSERT_EQ(ks.lay.movements.size(), 3u);
    EXPECT_FLOAT_EQ(ks.lay.movements[0].indent, 0.15f);   // the score's indentation
    EXPECT_FLOAT_EQ(ks.lay.movements[1].indent, 0.3f);
    EXPECT_FLOAT_EQ(ks.lay.movements[2].indent, 0.3f);    // the previous movement's
    EXPECT_EQ(ks.lay.movements[2].system, 8);
}

TEST_F(BlockCommands, NewInstrumentsBeyondSevenStaves) {
    ks.hdr.noinst = 2;
    // Two instruments of 4 staves make 8, one more than allowed. The sum is checked when the last
    // instrument number is read, so the marker is in column 7, before the clefs.
    ks.hdr.nsperi = {0, 4, 4};
    EXPECT_EQ(run("L4Mn212tttttttt "), kor::exit_error);
    EXPECT_NE(shown().find(report("New set of instruments must have 1 to 7 staves", 7)), std::string::npos)
        << shown();
}

}  // namespace
}  // namespace kora
