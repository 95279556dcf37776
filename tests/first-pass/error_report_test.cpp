/*
 * Pins the exact text of an error report: a heading with line and bar, then the input line between
 * two markers that point at one column. The first four tests call error_lines alone and compare
 * strings. The last one captures the console and checks that errmsg prints that same text and
 * leaves the line number in a file, and that errstop ends by throwing RunStop.
 */
#include "first-pass/error_report.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "first-pass/source_reader.hpp"
#include "support/test_dirs.hpp"

namespace kora {
namespace {

// The text must not be longer than width: the subtraction is unsigned and would wrap to a huge
// count.
std::string padded(const std::string& text, int width) { return text + std::string(width - text.size(), ' '); }

TEST(ErrorReport, MarksTheColumnAboveAndBelowTheLine) {
    const std::string line = "c4 d e% f /";
    EXPECT_EQ(error_lines(line, 12, "Illegal character!", 7, 3),
              "\n\nERROR in line 12, bar 3: Illegal character\n"
              "      v\n" + padded(line, 78) + "\n      ^\n");
}

TEST(ErrorReport, FarColumnsShowTheEndOfTheLine) {
    std::string line;
    for (int c = 1; c <= 128; ++c) line.push_back(static_cast<char>('0' + c % 10));
    const std::string report = error_lines(line, 1, "Illegal character!", 100, 1);
    // Column 100 is index 99. The tail starts at index 54 and follows the four characters "... ",
    // so the mark lands at 99 - 54 + 4 = 49. The 74 characters of the tail and those four make 78,
    // the width a short line is padded to.
    const std::string marker(49, ' ');
    EXPECT_EQ(report, "\n\nERROR in line 1, bar 1: Illegal character\n" + marker + "v\n... " +
                          line.substr(54) + "\n" + marker + "^\n");
    EXPECT_EQ(line[99], ("... " + line.substr(54))[49]);   // the marked character keeps its place
}

TEST(ErrorReport, NumbersTakeTheirOwnWidth) {
    struct Case { int line, bar; const char* head; };
    const Case cases[] = {
        {9, 0, "ERROR in line 9, bar 0: "},
        {10, 9, "ERROR in line 10, bar 9: "},
        {100, 10, "ERROR in line 100, bar 10: "},
        {1000, 999, "ERROR in line 1000, bar 999: "},
    };
    for (const auto& c : cases) {
        const std::string report = error_lines("x", c.line, "Oops", 1, c.bar);
        EXPECT_EQ(report.substr(2, report.find('\n', 2) - 2), std::string(c.head) + "Oops") << c.line;
    }
}

TEST(ErrorReport, OnlyTheTextBeforeTheFirstBangIsShown) {
    const std::string report = error_lines("x", 1, "Block duration not equal to voice 1!", 1, 1);
    EXPECT_NE(report.find("bar 1: Block duration not equal to voice 1\n"), std::string::npos);
    const std::string two = error_lines("x", 1, "\"o\" option only legal for rest, not note!", 1, 1);
    EXPECT_NE(two.find(": \"o\" option only legal for rest, not note\n"), std::string::npos);
}

TEST(ErrorReport, ReportsLeaveTheLineNumberInTheErrorFile) {
    kortest::ScratchDir dir;
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    SourceState src;
    src.line = padded("c4 q", 128);
    src.linenum = 42;
    errmsg(src, "Illegal character!", 4, 2);
    EXPECT_EQ(kortest::read_file("koraerr.dat"), "    42\n");
    EXPECT_EQ(shown.str(), error_lines(src.line, 42, "Illegal character!", 4, 2));
    try {
        errstop(src, "Illegal character!", 4, 2);
        ADD_FAILURE() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, 1);
    }
    // "Return code 1" and its line end are 14 characters; errstop prints them before it throws.
    EXPECT_EQ(shown.str().substr(shown.str().size() - 14), "Return code 1\n");
}

}  // namespace
}  // namespace kora
