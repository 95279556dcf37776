// korb trusts nothing about the layout it is handed: a missing, empty,
// truncated or garbled "kortex.dat" (or "kortex.fig"), or one that belongs to
// another score or an older state of this one, ends the run with one clear
// line and status 1 before anything is written; an earlier result stays as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"
#include "support/whole_run.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

const std::string done = "Done with second pass.  Now run TeX\n";
const std::string damaged = "The layout in kortex.dat is damaged: run kora again\nReturn code 1\n";
const std::string fig_damaged = "The layout in kortex.fig is damaged: run kora again\nReturn code 1\n";
const std::string mismatch = "The layout in kortex.dat does not match song.kor: run kora again\nReturn code 1\n";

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

// korb must stop with exactly this last line and "Return code 1", and leave
// an earlier result (if any) as it was.
void expect_refusal(const std::string& what, const std::string& last_lines) {
    const bool had_result = file_exists("song.tex");
    const std::string before = had_result ? read_file("song.tex") : "";
    const auto run = run_program(KORB_EXE, "", "\n");
    EXPECT_EQ(run.status, 1) << what << "\n" << run.output;
    EXPECT_TRUE(ends_with(run.output, last_lines)) << what << "\n" << run.output;
    EXPECT_EQ(file_exists("song.tex"), had_result) << what;
    if (had_result) {
        EXPECT_EQ(read_file("song.tex"), before) << what;
    }
    EXPECT_FALSE(file_exists("song.tex.part")) << what;
}

// Dates the score a second before its layout, as if kora had run after the
// last change, so that only the layout's own content can tell.
void date_score_before_layout(const std::string& name = "song") {
    namespace fs = std::filesystem;
    fs::last_write_time(name + ".kor", fs::last_write_time("kortex.dat") - std::chrono::seconds(1));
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
        std::remove("kortex.fig");
        expect_stop("no kortex.fig");
    }
    {
        ScratchDir dir;
        good_layout();
        std::remove("song.kor");
        expect_stop("the layout names a score that is not there");
    }
    {
        ScratchDir dir;
        good_layout();
        write_file("kortex.dat", "");
        expect_refusal("empty kortex.dat", damaged);
    }
    for (const char* flag : {"", "2", "-1", "x", "    1    1\n", "1.5"}) {
        ScratchDir dir;
        good_layout();
        write_file("kortex.fig", flag);
        expect_refusal(std::string("kortex.fig = \"") + flag + "\"", fig_damaged);
    }
}

// Every cut leaves records missing, before the first system's or among them.
TEST(KorbLayoutFile, TruncatedAtEveryLine) {
    ScratchDir dir;
    const auto lines = kortest::split_lines(good_layout());
    ASSERT_GE(lines.size(), 12u);
    for (std::size_t n = 1; n < lines.size(); ++n) {
        write_file("kortex.dat", first_lines(lines, n));
        expect_refusal("cut after line " + std::to_string(n), damaged);
        // A cut in the middle of a number.
        write_file("kortex.dat", first_lines(lines, n) + lines[n].substr(0, lines[n].size() / 2));
        expect_refusal("cut inside line " + std::to_string(n + 1), damaged);
    }
    write_file("kortex.dat", kortest::joined(lines) + "    9\n");
    expect_refusal("a system record too many", damaged);
}

// One record replaced by values no layout holds.
TEST(KorbLayoutFile, GarbledRecords) {
    ScratchDir dir;
    const auto lines = kortest::split_lines(good_layout());
    ASSERT_GE(lines.size(), 12u);
    struct Case { std::size_t line; const char* text; };
    const Case cases[] = {
        {1, ""},                         // no basename
        {2, " 3"},                       // a length that is not the name's
        {2, " -5"},                      // basename length below zero
        {2, " 2000000000"},              // and far beyond the name
        {2, " x"},                       // not a number
        {3, "   1.00000   six"},         // text among the constants
        {4, "   0.25000   16   16   nan"},
        {5, " 2000000000 524.0 740.0 2"},   // more pages than anyone could print
        {5, " -1 524.0 740.0 2"},
        {5, " 1 524.0 740.0 -3"},        // a negative number of systems
        {5, " 1 524.0 740.0 0"},
        {5, " 1 0.0 740.0 2"},           // no line width at all
        {5, " 1 inf 740.0 2"},
        {5, " 1 524.0 nan 2"},
        {5, " 2 524.0 740.0 2"},         // two pages, one page line
        {6, " 0 38.4 88.9"},             // a page without systems
        {6, " -7 38.4 88.9"},
        {6, " 1 38.4 88.9"},             // the page holds one of the two systems
        {6, " 2000000000 38.4 88.9"},
        {6, " 2 -38.4 88.9"},
        {7, "    0"},                    // the first system starts at bar 0
        {7, "   -4"},
        {7, " 2000000000"},
        {8, " x.89658E+01"},
        {8, " nan"},
        {9, " -3   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, "    0   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, " 2000000000   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, "    3   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01   -99999999"},
        {9, "    3   1.980E+01   1.900E+00   0.000E+00   1.000E+00   1.000E-01   99999999"},
        {9, "    3   1.980E+01         inf   0.000E+00   1.000E+00   1.000E-01      512"},
        {9, "    3   0.000E+00   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},   // no width
        {9, "    3   5.691E-45   1.900E+00   0.000E+00   1.000E+00   1.000E-01      512"},   // nor a speck
        {9, "    3   1.980E+01   1.900E+00  -1.000E+08   1.000E+00   1.000E-01      512"},   // exponent
        {9, "    3   1.980E+01   1.900E+00   1.500E+00   1.000E+00   1.000E-01      512"},
        {9, "    3   1.980E+01   1.900E+00   0.000E+00   0.000E+00   1.000E-01      512"},   // scale
        {9, "    3   1.980E+01   1.900E+00   0.000E+00   1.000E-30   1.000E-01      512"},
        {10, "    2"},                   // the second system starts before the first ends
        {10, "   99"},                   // or after the last bar
    };
    for (const auto& c : cases) {
        auto damaged_lines = lines;
        damaged_lines[c.line - 1] = c.text;
        write_file("kortex.dat", kortest::joined(damaged_lines));
        expect_refusal("line " + std::to_string(c.line) + " = \"" + c.text + "\"", damaged);
    }
}

// Any one number of the layout set to nan, to a count beyond any score, or
// far below zero: refused before a line is written, whatever the field.
TEST(KorbLayoutFile, EveryNumberChecked) {
    ScratchDir dir;
    const auto lines = kortest::split_lines(good_layout());
    for (const char* value : {"nan", "2000000000", "-2000000000"}) {
        for (std::size_t line = 2; line <= lines.size(); ++line) {
            std::istringstream words(lines[line - 1]);
            std::vector<std::string> fields;
            for (std::string w; words >> w;) fields.push_back(w);
            for (std::size_t f = 0; f < fields.size(); ++f) {
                auto changed = fields;
                changed[f] = value;
                auto damaged_lines = lines;
                damaged_lines[line - 1].clear();
                for (const auto& w : changed) damaged_lines[line - 1] += " " + w;
                write_file("kortex.dat", kortest::joined(damaged_lines));
                expect_refusal("line " + std::to_string(line) + ", number " + std::to_string(f + 1) +
                                   " = " + value, damaged);
            }
        }
    }
}

// The loop a musician runs: a good score, then a change that kora refuses.
// The old layout is gone with the failed run, and the good result stays.
TEST(KorbLayoutFile, AFailedFirstPassLeavesNoLayout) {
    ScratchDir dir;
    const std::string tune = "% t\n1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\n"
                             "c44 d e f | g2 g /\na4 s b c45 d s | c0 /\n";
    write_file("song.kor", tune);
    ASSERT_EQ(run_program(KORA_EXE, "song", "").status, 0);
    ASSERT_EQ(run_program(KORB_EXE, "", "\n").status, 0);
    const std::string good = read_file("song.tex");
    write_file("song.kor", "% t\n1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\n"
                           "c44 d e f | g2 g /\na4 s b c45 s | c0 /\n");
    EXPECT_EQ(run_program(KORA_EXE, "song", "").status, 1);
    EXPECT_FALSE(file_exists("kortex.dat"));
    EXPECT_FALSE(file_exists("kortex.fig"));
    const auto second = run_program(KORB_EXE, "", "\n");
    EXPECT_EQ(second.status, 1) << second.output;
    EXPECT_EQ(read_file("song.tex"), good);
}

// The score saved again after kora ran, even with the same bars.
TEST(KorbLayoutFile, ScoreEditedAfterTheFirstPass) {
    ScratchDir dir;
    good_layout();
    ASSERT_EQ(run_program(KORB_EXE, "", "\n").status, 0);
    std::string edited = score;
    edited.replace(edited.find("d4 e f"), 6, "d4 f e");
    write_file("song.kor", edited);
    namespace fs = std::filesystem;
    fs::last_write_time("song.kor", fs::last_write_time("kortex.dat") + std::chrono::seconds(1));
    expect_refusal("edited after kora", mismatch);
}

// The layout of one score handed over with another score's input, saved
// after the layout or dated before it: the bars, the music size or the key
// at the start tell (a transposition in the first block sets that key).
TEST(KorbLayoutFile, LayoutOfAnotherScore) {
    const std::string two_bars = "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nc44 d e f /\ng4 a b c /\n";
    const std::string two_staves =
        "2 2 3 4 3 4 0 -2 1 1 16 0\nOboe\nCello\ntb\n./\nc43 d e /\nc43 d e /\nf43 g a /\nc43 d e /\n";
    const std::string three_flats = "1 1 4 4 4 4 0 -3 1 1 20 0\nFlute\nt\n./\nc44 d e f /\ng4 a b c /\n";
    const std::string key_0_two_staves =
        "2 2 4 4 4 4 0 0 1 1 20 0\nOboe\nCello\ntb\n./\nc44 d e f /\nc44 d e f /\ng4 a b c /\ng4 a b c /\n";
    const std::string into_two_sharps = "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nK+1+2 c44 d e f /\ng4 a b c /\n";
    struct Case { const char* what; std::string layout_of; std::string input; };
    const Case cases[] = {
        {"a six-bar layout with a two-bar input", score, two_bars},
        {"a two-bar layout with a six-bar input", two_bars, score},
        {"a size-20 layout with a size-16 input", two_bars, two_staves},
        {"a size-16 layout with a size-20 input", two_staves, two_bars},
        {"a three-flat layout with a two-staff input in C", three_flats, key_0_two_staves},
        {"a transposed layout with an input in C", into_two_sharps, two_bars},
        {"a layout in C with an input transposed into D", two_bars, into_two_sharps},
    };
    for (const auto& c : cases) {
        for (const bool dated_before : {false, true}) {
            ScratchDir dir;
            good_layout("song", c.layout_of);
            write_file("song.kor", c.input);
            if (dated_before) date_score_before_layout();
            expect_refusal(std::string(c.what) + (dated_before ? ", dated before" : ""), mismatch);
        }
    }
}

// A result file left half-written by a korb that was killed goes with the next run.
TEST(KorbLayoutFile, StaleResultPartIsRemoved) {
    ScratchDir dir;
    good_layout();
    write_file("song.tex.part", "% half a score\n");
    ASSERT_EQ(run_program(KORB_EXE, "", "\n").status, 0);
    EXPECT_FALSE(file_exists("song.tex.part"));
    write_file("song.tex.part", "% half a score\n");
    write_file("kortex.fig", "x");
    EXPECT_EQ(run_program(KORB_EXE, "", "\n").status, 1);
    EXPECT_FALSE(file_exists("song.tex.part"));
}

}  // namespace
