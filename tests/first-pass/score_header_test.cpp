/*
 * Feeds small header texts to read_header and checks the parsed values, the exit status and the
 * exact console text. HeaderRun does the whole read while it is being constructed, so the tests
 * only inspect what it left behind. Apart from an optional TeX preamble and staff counts, a
 * complete text holds twelve numbers, one name per instrument, a clef line and a path line, in
 * that order. Expected line numbers count every input line, comments included. The last tests call
 * meter_lengths and kor::nearest directly on chosen values.
 */
#include "common/numbers.hpp"
#include "first-pass/score_header.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "common/console.hpp"
#include "first-pass/source_reader.hpp"
#include "support/test_dirs.hpp"

namespace kora {
namespace {

// Reads a header from a text, with the console captured; `status` is the exit
// status of a stop, -1 when the header was read.
struct HeaderRun {
    std::istringstream text;
    std::istringstream typed;
    std::ostringstream shown;
    // Must stay below the two streams it refers to: members are built in declaration order and
    // destroyed in reverse, so the redirect ends while both streams still exist.
    kor::ConsoleRedirect redirect{typed, shown};
    SourceState src;
    HeaderValues hdr;
    int status = -1;

    // The body runs after all members are built, so whatever read_header prints already goes to
    // `shown`. Only RunStop is turned into a status; another exception escapes and fails the test.
    explicit HeaderRun(const std::string& input) : text(input) {
        attach_source(src, text);
        try {
            read_header(src, hdr);
        } catch (const kor::RunStop& stop) {
            status = stop.status;
        }
    }
};

// In order: 2 staves, 2 instruments, meter 4 4, printed meter 4 4, pickup 0, key -2, 1 page, 2
// systems, music size 20, indent .1. Two tests depend on these values, so a change here must be
// matched in both.
const char* const two_staves =
    "2 2 4 4 4 4 0 -2 1 2 20 .1\n"
    "Violin\n"
    "Cello\n"
    "tb\n"
    "./\n";

TEST(ScoreHeader, ReadsEveryValue) {
    HeaderRun r(two_staves);
    ASSERT_EQ(r.status, -1) << r.shown.str();
    const HeaderValues& h = r.hdr;
    EXPECT_EQ(h.nv, 2);
    EXPECT_EQ(h.noinst, 2);
    // Instruments are numbered from 1; element 0 belongs to none of them.
    EXPECT_EQ(h.nsperi[1], 1);
    EXPECT_EQ(h.nsperi[2], 1);
    EXPECT_EQ(h.meternum, 4);
    EXPECT_EQ(h.meterden, 4);
    EXPECT_EQ(h.meternump, 4);
    EXPECT_EQ(h.meterdenp, 4);
    EXPECT_FLOAT_EQ(h.mtrnum0, 0.0f);
    EXPECT_EQ(h.keysig, -2);   // to the nearest integer, not the count rounding
    EXPECT_EQ(h.npages, 1);
    EXPECT_EQ(h.nsyst, 2);
    EXPECT_EQ(h.musicpts, 20);
    EXPECT_FLOAT_EQ(h.indentfrac, 0.1f);
    EXPECT_EQ(h.clefs, "tb");
    EXPECT_TRUE(h.treble_first);
    EXPECT_EQ(r.src.linenum, 5);   // left on the path line
    EXPECT_EQ(r.src.icol, 128);    // the music starts on the next line
    EXPECT_EQ(r.shown.str(), "");
}

TEST(ScoreHeader, NumbersMayStandOnePerLineBetweenComments) {
    HeaderRun r(
        "% a score\n%\n2\n2\n% meter\n4\n4 4\n4\n0\n%\n-2 1\n2\n  20\n"
        ".1\nViolin\n% between the names\nCello\n% clefs\ntb\n%\n./\n");
    ASSERT_EQ(r.status, -1) << r.shown.str();
    HeaderRun one(two_staves);
    EXPECT_EQ(r.hdr.nv, one.hdr.nv);
    EXPECT_EQ(r.hdr.nsperi, one.hdr.nsperi);
    EXPECT_EQ(r.hdr.keysig, one.hdr.keysig);
    EXPECT_EQ(r.hdr.musicpts, one.hdr.musicpts);
    EXPECT_FLOAT_EQ(r.hdr.indentfrac, one.hdr.indentfrac);
    EXPECT_EQ(r.hdr.clefs, "tb");
    // Seven comment lines and fourteen lines of content: comments are skipped as input but still
    // counted, which keeps reported line numbers equal to those of the file.
    EXPECT_EQ(r.src.linenum, 21);
}

TEST(ScoreHeader, TexPreambleIsSkipped) {
    HeaderRun r("% top\n---\n\\input mine\n% inside\n---\n1 1 3 4 3 4 1 3 1 1 16 0\nPiano\nt\n./\n");
    ASSERT_EQ(r.status, -1) << r.shown.str();
    EXPECT_EQ(r.hdr.nv, 1);
    EXPECT_EQ(r.hdr.meternum, 3);
    EXPECT_FLOAT_EQ(r.hdr.mtrnum0, 1.0f);
    EXPECT_EQ(r.hdr.keysig, 3);
    EXPECT_EQ(r.hdr.musicpts, 16);
    EXPECT_EQ(r.src.linenum, 9);
}

// A positive second number is the instrument count, and the first instrument gets what the others
// leave: 4 staves for 3 instruments give 2, 1, 1. With zero or a negative number, the staff counts
// follow in the header itself, before the meter.
TEST(ScoreHeader, StaffCountsPerInstrument) {
    struct Case { const char* head; int noinst; std::vector<int> counts; };
    const Case cases[] = {
        {"4 3 ", 3, {0, 2, 1, 1}},          // the first instrument takes the spare staves
        {"4 -1 4 ", 1, {0, 4}},             // -1 counts as 0: one instrument, its count given
        {"4 -2 3 1 ", 2, {0, 3, 1}},        // explicit counts
        {"2 0 2 ", 1, {0, 2}},
        {"4 -2.95 2 1 1 ", 3, {0, 2, 1, 1}},  // -2.95 counts as -3
    };
    for (const auto& c : cases) {
        std::string input = std::string(c.head) + "4 4 4 4 0 0 1 1 20 0\n";
        for (int i = 0; i < c.noinst; ++i) input += "name\n";
        // The first character of `head` is the number of staves, so a case can have one digit at
        // most there; each staff needs its clef letter.
        input += std::string(c.head[0] - '0', 't') + "\n./\n";
        HeaderRun r(input);
        ASSERT_EQ(r.status, -1) << c.head << r.shown.str();
        EXPECT_EQ(r.hdr.noinst, c.noinst) << c.head;
        EXPECT_EQ(r.hdr.nsperi, c.counts) << c.head;
    }
}

TEST(ScoreHeader, PlainErrorsStopTheRun) {
    // A null `console` marks a header that must be read to its end.
    struct Case { const char* input; const char* console; };
    // Limits are tested from both sides: key -7.4 rounds to -7 and passes while 8 stops, and 0.38
    // x 2631 = 999.78 still fits. Several refused texts end right after the numbers, so the limit
    // must be reported before the absent names are noticed.
    const Case cases[] = {
        {"7 1 4 4 4 4 0 0 1 1 20 0\nx\nttttttt \n./\n", nullptr},   // seven staves: fine
        {"8 1 4 4 4 4 0 0 1 1 20 0\n", "Number of voices cannot exceed  7\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 0 2 1 20 0\n", "Error in input file: npages > nsyst\nReturn code 1\n"},
        {"1 1 4 4 x\n", "Found \"x\" instead of number\nReturn code 1\n"},
        {"---\n1 1\n", "You did not terminate type 0 TeX input with \"---\"\nReturn code 1\n"},
        // No number is turned into a count it cannot be.
        {"1 1 4 4 40000000000000004 4 0 0 1 1 20 0\n", "Number in header is too big: 40000000000000004\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 0 1 -99999999999 20 0\n", "Number in header is too big: -99999999999\nReturn code 1\n"},
        // A key no signature can have; a music size whose layout constants
        // overrun their fields in kortex.dat (0.38 x 2632 reaches 1000).
        {"1 1 4 4 4 4 0 7 1 1 20 0\nx\nt\n./\n", nullptr},
        {"1 1 4 4 4 4 0 -7.4 1 1 20 0\nx\nt\n./\n", nullptr},
        {"1 1 4 4 4 4 0 8 1 1 20 0\n", "Key signature cannot exceed  7 sharps or flats\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 -12 1 1 20 0\n", "Key signature cannot exceed  7 sharps or flats\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 0 1 1 2631 0\nx\nt\n./\n", nullptr},
        {"1 1 4 4 4 4 0 0 1 1 2632 0\n", "Music size cannot exceed 2631\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 0 1 1 40000 0\n", "Music size cannot exceed 2631\nReturn code 1\n"},
    };
    for (const auto& c : cases) {
        HeaderRun r(c.input);
        if (c.console == nullptr) {
            EXPECT_EQ(r.status, -1) << c.input << r.shown.str();
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.input;
        EXPECT_EQ(r.shown.str(), c.console) << c.input;
    }
}

// The meter itself stays 4 4, so only the printed pair decides. Two digits fit in either place, as
// in 99 99, but after a negative first number even 10 is refused as the second.
TEST(ScoreHeader, PrintedMeterMustFitItsFields) {
    struct Case { const char* meter; bool printable; };
    const Case cases[] = {
        {"6 8", true},   {"12 16", true}, {"99 99", true}, {"0 5", true},  {"0 9", true},
        {"4 0", true},   {"-4 4", true},  {"-9 9", true},  {"0 0", true},
        {"4 -3", false}, {"99999 4", false}, {"100 4", false}, {"4 100", false},
        {"-11 4", false}, {"-4 10", false},  {"-4 -4", false}, {"0 -2", false},   // -11 counts -10
    };
    for (const auto& c : cases) {
        HeaderRun r(std::string("1 1 4 4 ") + c.meter + " 0 0 1 1 20 0\nPiano\nt\n./\n");
        if (c.printable) {
            EXPECT_EQ(r.status, -1) << c.meter << r.shown.str();
            continue;
        }
        EXPECT_EQ(r.status, 1) << c.meter;
        EXPECT_EQ(r.shown.str(), "Printed meter in header cannot be printed\nReturn code 1\n") << c.meter;
    }
}

// Text past column 128 stops the run wherever it stands: among the numbers, in the path, or inside
// the TeX preamble.
TEST(ScoreHeader, LongerLineStopsWithTheReportInBarZero) {
    const std::string long_path = "./" + std::string(125, 'p') + "/x";   // 129 characters
    struct Case { std::string input; int linenum; std::string line; };
    const Case cases[] = {
        {"1 1 4 4 4 4 0 0 1 1 20 0" + std::string(110, ' ') + "1\n", 1, ""},
        {"1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n" + long_path + "\n", 4, long_path},
        {"---\n\\def\\x{" + std::string(125, 'y') + "}\n---\n", 2, "\\def\\x{" + std::string(125, 'y') + "}"},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        HeaderRun r(c.input);
        // An empty `line` means the input is a single line, which is then expected in the report
        // without its newline.
        const std::string line = c.line.empty() ? c.input.substr(0, c.input.size() - 1) : c.line;
        // The report shows "... " and columns 55 to 128, which is 4 + 74 = 78 characters, so 77
        // blanks put the marker on column 128.
        const std::string marker(77, ' ');
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.shown.str(), "\n\nERROR in line " + std::to_string(c.linenum) +
                                     ", bar 0: Line is longer than 128 characters\n" + marker + "v\n... " +
                                     line.substr(54, 74) + "\n" + marker + "^\nReturn code 1\n");
    }
}

// Only the name of 80 characters is warned about. The long comment is not a name, and the blanks
// after the 79 characters of the second name do not count. The header is still read.
TEST(ScoreHeader, LongInstrumentNameIsCutWithAWarning) {
    const std::string name(80, 'n');
    HeaderRun r("2 2 4 4 4 4 0 0 1 1 20 0\n% a comment of more than 79 characters: " + std::string(60, '%') +
                "\n" + name + "\n" + std::string(79, 'm') + "   \ntb\n./\n");
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.shown.str(), "WARNING: Instrument name in line 3 is cut to 79 characters\n");
}

TEST(ScoreHeader, BrokenHeadersStopWithAClearLine) {
    const char* const cases[] = {
        "1 1 4 4\n",                               // the file ends inside the numbers
        "1 1 4 4 4 4 0 0 1 1 20 0\n",              // no names, clefs or path
        "1 1 4 4 4 1-2 0 0 1 1 20 0\nx\nt\n./\n",  // no number
        "0 1 4 4 4 4 0 0 1 1 20 0\nx\n \n./\n",    // no staff
        "2 3 4 4 4 4 0 0 1 1 20 0\nx\ny\nz\ntt\n./\n",   // more instruments than staves
        "1 1 4 4 4 4 0 0 -2 -1 20 0\nx\nt\n./\n",        // fewer than no pages
        "1 1 4 4 4 4 0 0 1 1 0 0\nx\nt\n./\n",           // no music size
    };
    for (const char* input : cases) {
        HeaderRun r(input);
        EXPECT_EQ(r.status, 1) << input;
        const std::string out = r.shown.str();
        // The wording is left open here; what is fixed is one line of message followed by the
        // return code line, whose 14 characters include the newline.
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
        EXPECT_EQ(out.substr(out.size() - 14), "Return code 1\n") << input;
    }
}

TEST(ScoreHeader, ClefAndPathErrorsPointAtTheColumnInBarZero) {
    struct Case { const char* clefs; const char* path; int line; int col; const char* message; };
    // The clef line must hold one symbol per staff and then a blank, so the third letter of "tbx"
    // is the error. The path ends at its first blank, which is why "x" after the blanks does no
    // harm.
    const Case cases[] = {
        {"tb", "./", 0, 0, nullptr},
        {"tb", "C:", 0, 0, nullptr},
        {"tb", "a\\b\\  x", 0, 0, nullptr},
        {"tbx", "./", 4, 3, "There should be a blank here"},
        {"tq", "./", 4, 2, "There should be a clef symbol here"},
        {"tb", "music", 6, 5, "Last character of pathname is not \"/\",\":\", or \"\\\""},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        const bool path_error = std::string(c.path) == "music";
        HeaderRun r(std::string("2 2 4 4 4 4 0 0 1 1 20 0\nA\nB\n") + c.clefs + "\n%\n" + c.path + "\n");
        if (c.message == nullptr) {
            EXPECT_EQ(r.status, -1) << c.clefs << c.path << r.shown.str();
            continue;
        }
        const std::string shown = path_error ? c.path : c.clefs;
        const std::string marker(c.col - 1, ' ');
        EXPECT_EQ(r.status, 1);
        // The source line is padded with blanks to 78 columns, and the markers above and below it
        // stand at the faulty column.
        EXPECT_EQ(r.shown.str(), "\n\nERROR in line " + std::to_string(c.line) + ", bar 0: " + c.message + "\n" +
                                     marker + "v\n" + shown + std::string(78 - shown.size(), ' ') + "\n" + marker +
                                     "^\nReturn code 1\n");
        EXPECT_EQ(kortest::read_file("koraerr.dat"), "     " + std::to_string(c.line) + "\n");
    }
}

// Lengths are in 64ths of a whole note, so a quarter is 16; `mtrnum0` is the pickup in beats of
// the meter.
struct MeterCase {
    int meternum, meterden;
    float mtrnum0;
    int beatlen, lenbar, pickuplen;
};

TEST(ScoreHeader, MeterGivesBeatBarAndPickupLengths) {
    // For 6/8 the beat is 8, the bar 6 x 8 = 48 and the pickup 2 x 8 = 16. In the 2/2 row the beat
    // length stays 16 while bar and pickup are doubled: 2 x 2 x 16 = 64 and 0.5 x 2 x 16 = 16. A
    // denominator of 1 gives sixteenths, and 0 gives a whole note.
    const MeterCase cases[] = {
        {4, 4, 0.0f, 16, 64, 0},
        {3, 4, 1.0f, 16, 48, 16},
        {6, 8, 2.0f, 8, 48, 16},
        {2, 2, 0.5f, 16, 64, 16},    // a half-note beat counts as two quarters
        {3, 2, 1.0f, 16, 96, 32},
        {12, 16, 3.0f, 4, 48, 12},
        {12, 1, 1.5f, 4, 48, 6},
        {1, 0, 0.0f, 64, 64, 0},
        {4, 4, 0.4999f, 16, 64, 8},  // integer part of (16 x 0.4999 + 0.1)
    };
    for (const auto& c : cases) {
        HeaderValues h;
        h.meternum = c.meternum;
        h.meterden = c.meterden;
        h.mtrnum0 = c.mtrnum0;
        meter_lengths(h);
        EXPECT_EQ(h.beatlen, c.beatlen) << c.meternum << "/" << c.meterden;
        EXPECT_EQ(h.lenbar, c.lenbar) << c.meternum << "/" << c.meterden;
        EXPECT_EQ(h.pickuplen, c.pickuplen) << c.meternum << "/" << c.meterden;
        // The call uses up `meternum`, so it has to be set again before another call; a zero there
        // stops the run, as the next test shows.
        EXPECT_EQ(h.meternum, 0);   // no meter change pending
    }
}

TEST(ScoreHeader, MeterWithoutALengthStops) {
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    HeaderValues h;
    h.meternum = 4;
    h.meterden = 5;
    EXPECT_THROW(meter_lengths(h), kor::RunStop);
    EXPECT_EQ(shown.str(), "\nYou entered an invalid note-length value: 5\nReturn code 1\n");
    h.meternum = 0;
    h.meterden = 4;
    EXPECT_THROW(meter_lengths(h), kor::RunStop);   // a bar of no length
    // Restored to a valid 4/4, so that the negative pickup alone causes this stop.
    h.meternum = 4;
    h.mtrnum0 = -1.0f;
    EXPECT_THROW(meter_lengths(h), kor::RunStop);   // a pickup shorter than nothing
}

// Halves go away from zero on both sides. Adding 0.5 and cutting the fraction would turn -1.5 into
// -1, so flats and sharps would not be treated alike.
TEST(ScoreHeader, KeyIsRoundedToTheNearestInteger) {
    const std::pair<float, int> cases[] = {{-2.0f, -2}, {2.0f, 2}, {1.5f, 2}, {-1.5f, -2}, {0.4f, 0}, {-0.4f, 0}};
    for (auto [value, key] : cases) EXPECT_EQ(kor::nearest(value), key) << value;
}

}  // namespace
}  // namespace kora
