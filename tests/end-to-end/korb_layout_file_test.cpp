// korb trusts nothing about the layout it is handed: a missing, empty,
// truncated, garbled or mismatched "kortex.dat" (or "kortex.fig") ends the run
// with a message and a non-zero status, or, when the records it needs are all
// there, with a score; never with a crash, and never with a half-written result.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

const std::string done = "Done with second pass.  Now run TeX\n";

bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A stop the program chose: its status and its last line say which.
bool clean_stop(const kortest::RunResult& run) {
    return (run.status == 1 && ends_with(run.output, "Return code 1\n")) ||
           (run.status == 2 && ends_with(run.output, "Stop - Program terminated.\n"));
}

// korb must stop by itself and leave no result.
void expect_stop(const std::string& what, const std::string& name = "song") {
    const auto run = run_program(KORB_EXE, "", "\n");
    EXPECT_TRUE(clean_stop(run)) << what << "\nstatus " << run.status << "\n" << run.output;
    EXPECT_FALSE(file_exists(name + ".tex")) << what;
}

// korb either stops by itself, leaving no result, or finishes with one.
void expect_stop_or_score(const std::string& what, const std::string& name = "song") {
    const auto run = run_program(KORB_EXE, "", "\n");
    if (run.status == 0) {
        EXPECT_TRUE(ends_with(run.output, done)) << what << "\n" << run.output;
        EXPECT_TRUE(file_exists(name + ".tex")) << what;
    } else {
        EXPECT_TRUE(clean_stop(run)) << what << "\nstatus " << run.status << "\n" << run.output;
        EXPECT_FALSE(file_exists(name + ".tex")) << what;
    }
    std::remove((name + ".tex").c_str());
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

std::string first_lines(const std::vector<std::string>& lines, std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n && i < lines.size(); ++i) text += lines[i] + "\n";
    return text;
}

// Six bars of one staff on two systems of one page, with a pickup.
const std::string score =
    "1 1 4 4 4 4 1 0 1 2 20 0.1\nFlute\nt\n./\n"
    "c44 /\nd4 e f g a b c d /\ne4 f g a b c d e /\nf4 g a b c d e f /\n";

// Writes the score, runs kora on it and returns the layout it wrote.
std::string good_layout(const std::string& name = "song", const std::string& text = score) {
    write_file(name + ".kor", text);
    const auto first = run_program(KORA_EXE, name, "");
    EXPECT_EQ(first.status, 0) << first.output;
    return read_file("kortex.dat");
}

TEST(KorbLayoutFile, MissingOrEmptyFiles) {
    {
        ScratchDir dir;
        write_file("song.kor", score);
        expect_stop("no kortex.dat");
    }
    {
        ScratchDir dir;
        good_layout();
        write_file("kortex.dat", "");
        expect_stop("empty kortex.dat");
    }
    {
        ScratchDir dir;
        good_layout();
        std::remove("kortex.fig");
        expect_stop("no kortex.fig");
    }
    {
        ScratchDir dir;
        good_layout();
        write_file("kortex.fig", "");
        expect_stop("empty kortex.fig");
    }
    {
        ScratchDir dir;
        good_layout();
        std::remove("song.kor");
        expect_stop("the layout names a score that is not there");
    }
}

// Every cut before the first system's records leaves korb without what it
// needs; a cut among the system records may leave a score for fewer systems.
TEST(KorbLayoutFile, TruncatedAtEveryLine) {
    ScratchDir dir;
    const auto lines = lines_of(good_layout());
    ASSERT_GE(lines.size(), 12u);
    const std::size_t first_system = 6;   // five records and the one page line
    for (std::size_t n = 1; n < lines.size(); ++n) {
        write_file("kortex.dat", first_lines(lines, n));
        const std::string what = "cut after line " + std::to_string(n);
        if (n < first_system) expect_stop(what); else expect_stop_or_score(what);
    }
    // A cut in the middle of a number, in each numeric record.
    for (std::size_t n = 1; n < lines.size(); ++n) {
        const std::string cut = first_lines(lines, n) + lines[n].substr(0, lines[n].size() / 2);
        write_file("kortex.dat", cut);
        const std::string what = "cut inside line " + std::to_string(n + 1);
        if (n < first_system - 1) expect_stop(what); else expect_stop_or_score(what);
    }
}

// One record replaced by values no layout holds.
TEST(KorbLayoutFile, GarbledRecords) {
    ScratchDir dir;
    const auto lines = lines_of(good_layout());
    ASSERT_GE(lines.size(), 12u);
    struct Case { std::size_t line; const char* text; };
    const Case cases[] = {
        {2, " -5"},                      // basename length below zero
        {2, " 2000000000"},              // and far beyond the name
        {2, " x"},                       // not a number
        {3, "   1.00000   six"},         // text among the constants
        {5, " 2000000000 524.0 740.0 2"},   // more pages than anyone could print
        {5, " -1 524.0 740.0 2"},
        {5, " 1 524.0 740.0 -3"},        // a negative number of systems
        {5, " 1 524.0 740.0 0"},
        {5, " 1 0.0 740.0 2"},           // no line width at all
        {6, " 0 38.4 88.9"},             // a page without systems
        {6, " -7 38.4 88.9"},
        {6, " 2000000000 38.4 88.9"},
        {7, "    0"},                    // the first system starts at bar 0
        {7, "   -4"},
        {7, " 2000000000"},
        {8, " x.89658E+01"},
        {9, " -3   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, " 2000000000   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, "    3   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01   -99999999"},
        {10, "    2"},                   // the second system starts before the first ends
        {10, "   99"},                   // or after the last bar
    };
    for (const auto& c : cases) {
        auto damaged = lines;
        damaged[c.line - 1] = c.text;
        write_file("kortex.dat", first_lines(damaged, damaged.size()));
        expect_stop_or_score("line " + std::to_string(c.line) + " = \"" + c.text + "\"");
    }
}

// The layout of one score handed over with another score's input.
TEST(KorbLayoutFile, LayoutOfAnotherScore) {
    const std::string two_bars = "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nc44 d e f /\ng4 a b c /\n";
    const std::string two_staves =
        "2 2 3 4 3 4 0 -2 1 1 16 0\nOboe\nCello\ntb\n./\nc44 d e /\nc43 d e /\n";
    struct Case { const char* what; std::string layout_of; std::string input; };
    const Case cases[] = {
        {"a six-bar layout with a two-bar input", score, two_bars},
        {"a two-bar layout with a six-bar input", two_bars, score},
        {"a one-staff layout with a two-staff input", two_bars, two_staves},
        {"a two-staff layout with a one-staff input", two_staves, score},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        good_layout("song", c.layout_of);
        write_file("song.kor", c.input);
        expect_stop_or_score(c.what);
    }
}

}  // namespace
