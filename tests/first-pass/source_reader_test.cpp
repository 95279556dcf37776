#include "first-pass/source_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "support/test_dirs.hpp"

namespace kora {
namespace {

// A reader over a text, with the console captured.
struct Reader {
    std::istringstream text;
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect{typed, shown};
    SourceState src;

    explicit Reader(const std::string& input) : text(input) { attach_source(src, text); }

    // Every character up to the end of the input as a dispatcher sees it, with
    // "M" handed to the macro command; runs of blanks come out as one blank.
    std::string music() {
        std::string out;
        for (;;) {
            const char c = nextchar(src);
            if (src.eof) break;
            if (c == 'M') {
                macro_command(src);
                continue;
            }
            if (c != ' ' || (!out.empty() && out.back() != ' ')) out.push_back(c);
        }
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out;
    }

    // Runs the reader to the end, expecting it to stop; the console it left.
    std::string stop_status(int expected_status) {
        try {
            music();
        } catch (const kor::RunStop& stop) {
            EXPECT_EQ(stop.status, expected_status);
            return shown.str();
        }
        ADD_FAILURE() << "the reader did not stop";
        return shown.str();
    }
};

TEST(SourceReader, LinesArePaddedTo128Columns) {
    const std::string full(127, 'a');
    Reader r(full + "b\n" + full + "c    \r\nx\n");   // blanks past column 128 lose nothing
    for (int c = 1; c <= 128; ++c) nextchar(r.src);
    EXPECT_EQ(r.src.icol, 128);
    EXPECT_EQ(r.src.at(128), 'b');
    for (int c = 1; c <= 128; ++c) nextchar(r.src);
    EXPECT_EQ(r.src.at(128), 'c');
    EXPECT_EQ(nextchar(r.src), 'x');
    EXPECT_EQ(r.src.linenum, 3);
    EXPECT_EQ(nextchar(r.src), ' ');  // a short line is padded with blanks
    EXPECT_EQ(r.src.lastchar, 'x');
}

// The report for a line of 129 characters: its column 128 marked, in bar 3.
std::string long_line_report(int linenum, const std::string& line) {
    const std::string marker(77, ' ');
    return "\n\nERROR in line " + std::to_string(linenum) + ", bar 3: Line is longer than 128 characters\n" + marker +
           "v\n... " + line.substr(54, 74) + "\n" + marker + "^\nReturn code 1\n";
}

TEST(SourceReader, LongerLineStopsWithItsLineNumber) {
    const std::string long_line = std::string(120, 'c') + " d e f g";   // 128 characters and one more
    ASSERT_EQ(long_line.size(), 128u);
    struct Case { std::string input; int linenum; std::string line; };
    const Case cases[] = {
        {"c4 /\n" + long_line + "/\n", 2, long_line + "/"},                  // music
        {"c4 /\n% b" + long_line + "\n", 2, "% b" + long_line},              // goes to the TeX: no cut either
        {"MS1\nc4 /\n" + long_line + "/ M\n", 3, long_line + "/ M"},         // a stored macro, read later
    };
    for (const Case& c : cases) {
        kortest::ScratchDir dir;
        Reader r(c.input);
        r.src.bar_now = [] { return 3; };
        EXPECT_EQ(r.stop_status(1), long_line_report(c.linenum, c.line)) << c.input;
    }
}

TEST(SourceReader, CommentLineMayBeLonger) {
    Reader r("c4 /\n%" + std::string(200, 'x') + "\nd4 /\n");
    EXPECT_EQ(r.music(), "c4 / %" + std::string(127, 'x') + "d4 /");   // its first 128 columns are read
}

TEST(SourceReader, EndOfInputIsFlaggedWithoutACharacter) {
    Reader r("c\n");
    for (int c = 1; c <= 128; ++c) nextchar(r.src);
    EXPECT_FALSE(r.src.eof);
    EXPECT_EQ(nextchar(r.src), ' ');
    EXPECT_TRUE(r.src.eof);
    EXPECT_EQ(r.src.linenum, 1);
    EXPECT_EQ(r.src.lastchar, 'c');
}

struct NumberCase {
    const char* text;   // the number starts in column 1
    float value;
    char after;         // the character the reader stops on
    int col;            // and its column
};

TEST(SourceReader, NumbersInsideSymbols) {
    const NumberCase cases[] = {
        {"12 ", 12.0f, ' ', 3},
        {".5 ", 0.5f, ' ', 3},
        {".5.", 0.5f, '.', 3},   // a final "." after a leading one is the caller's
        {"2.5+", 2.5f, '+', 4},
        {"3.x", 3.0f, 'x', 3},
        {"7", 7.0f, ' ', 2},
    };
    for (const auto& c : cases) {
        Reader r(std::string(c.text) + "\n");
        nextchar(r.src);
        char ch = '?';
        EXPECT_FLOAT_EQ(readnum(r.src, ch), c.value) << c.text;
        EXPECT_EQ(ch, c.after) << c.text;
        EXPECT_EQ(r.src.icol, c.col) << c.text;
    }
}

TEST(SourceReader, NumberCutByTheLineEndStops) {
    kortest::ScratchDir dir;
    Reader r(std::string(126, ' ') + "12\nx\n");
    for (int c = 1; c <= 127; ++c) nextchar(r.src);
    char ch = ' ';
    try {
        readnum(r.src, ch);
        ADD_FAILURE() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(r.shown.str(), "Found \"x\" instead of number\nReturn code 1\n");
}

TEST(SourceReader, LonePointIsNoNumber) {
    // A "." alone both begins and ends the number: dropping the final "." leaves nothing.
    kortest::ScratchDir dir;
    Reader r(". x\n");
    nextchar(r.src);
    char ch = '?';
    try {
        readnum(r.src, ch);
        ADD_FAILURE() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    EXPECT_EQ(r.shown.str(), "Found \" \" instead of number\nReturn code 1\n");
}

TEST(SourceReader, RecordedMacroIsReadAndReplayed) {
    Reader r("MR1 c4 d e M f\nMP1 g /\n");
    EXPECT_EQ(r.music(), "c4 d e f c4 d e g /");
    ASSERT_EQ(r.src.macros[1].size(), 1u);
    EXPECT_EQ(r.src.macros[1][0], "c4 d e ");   // the text before the "M", one blank included
    EXPECT_EQ(r.src.linenum, 2);               // played lines are not counted
}

TEST(SourceReader, MacroRecordedOverSeveralLines) {
    Reader r("MR2 a b\nc d\ne M\nMP2 MP2 /\n");
    EXPECT_EQ(r.music(), "a b c d e a b c d e a b c d e /");
    const auto& text = r.src.macros[2];
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], "a b" + std::string(121, ' '));   // the rest of the line, blanks included
    EXPECT_EQ(text[1], "c d" + std::string(125, ' '));   // a line in between, whole
    EXPECT_EQ(text[2], "e ");
}

TEST(SourceReader, StoredMacroIsNotReadUntilPlayed) {
    Reader r("MS3 c\n% d M e\nf MP3 /\n");
    EXPECT_EQ(r.music(), "e f c % d /");
    EXPECT_EQ(r.src.linenum, 3);   // the stored lines count in the line number
}

TEST(SourceReader, PlayedTextIsTheCurrentLineAtTheMpLine) {
    Reader r("MR5 q M\n\nMP5 /\n");
    for (char c = nextchar(r.src); c != 'q'; c = nextchar(r.src))
        if (c == 'M') macro_command(r.src);
    for (char c = nextchar(r.src); c != 'q'; c = nextchar(r.src))
        if (c == 'M') macro_command(r.src);
    EXPECT_EQ(r.src.linenum, 3);
    EXPECT_EQ(r.src.line.substr(0, 2), "q ");
    EXPECT_EQ(r.src.icol, 1);
}

TEST(SourceReader, RedefinedMacroWarnsAndKeepsOnlyTheNewText) {
    Reader r("MR4 a M\nMR4 b M MP4 /\n");
    EXPECT_EQ(r.music(), "a b b /");
    EXPECT_EQ(r.shown.str(), "\nWARNING: Redefined macro # 4\n");
    ASSERT_EQ(r.src.macros[4].size(), 1u);
    EXPECT_EQ(r.src.macros[4][0], "b ");
}

struct MacroError {
    const char* input;
    const char* message;   // as printed, without the final "!"
    int col;
};

TEST(SourceReader, MacroErrorsAreReportedAtTheirColumn) {
    const MacroError cases[] = {
        {"c MQ", "Illegal character after \"M\" (macro)", 4},
        {"MRx", "Must input number after \"MR\" or \"MP\"", 3},
        {"MP1x", "Macro number must be followed by a blank", 4},
        {"MR21 c M", "Macro number not in range 1-20", 4},
        {"MS0 c M", "Must input number after \"MR\" or \"MP\"", 3},
        {"MP3 c", "Cannot play a macro that has not been recorded", 3},
        {"MP99 c", "Cannot play a macro that has not been recorded", 4},
        {"MR1 c M4", "Improper macro termination", 8},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        Reader r(std::string(c.input) + "\n");
        r.src.bar_now = [] { return 3; };
        const std::string marker = std::string(c.col - 1, ' ');
        const std::string line = std::string(c.input) + std::string(78 - std::string(c.input).size(), ' ');
        EXPECT_EQ(r.stop_status(1), "\n\nERROR in line 1, bar 3: " + std::string(c.message) + "\n" + marker +
                                        "v\n" + line + "\n" + marker + "^\nReturn code 1\n")
            << c.input;
        EXPECT_EQ(kortest::read_file("koraerr.dat"), "     1\n");
    }
}

}  // namespace
}  // namespace kora
