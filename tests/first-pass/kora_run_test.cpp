// Whole runs of kora on small scores: the console dialogue, the exit status and
// the files it leaves in the current directory.
#include <gtest/gtest.h>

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

// The typed name is not echoed into the captured output, so whatever the program prints next
// follows the prompt's line end directly.
const std::string start =
    "\nThis is kora, Version 1.43, 15 November 98\n\n"
    "Please type a basename (<9 characters, no dots): \n";
const std::string done = "Done with first pass.  Now run korb.\n";

// A header of one treble staff; `numbers` are the 12 header numbers.
std::string one_staff(const std::string& numbers) { return numbers + "\nPiano\nt\n./\n"; }

// The blank-separated words of line n (from 1) of a text.
std::vector<std::string> words_of_line(const std::string& text, int n) {
    std::istringstream lines(text);
    std::string line;
    // For a text that ends in a line end, asking for a line past the last one gives no words.
    // Callers therefore assert the size before they index the result, so that a short file fails
    // the test instead of reading past the vector.
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

TEST(KoraRun, OneBarScore) {
    ScratchDir dir;
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "c4 d e f /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, start + "\n  Bar1\n" + done);
    // This file holds the number of the input line last reported, or 0 when no line was at fault.
    EXPECT_EQ(read_file("koraerr.dat"), "     0\n");
    EXPECT_EQ(read_file("kortex.fig"), "    0\n");
    const std::string dat = read_file("kortex.dat");
    EXPECT_EQ(dat.substr(0, 5), "song\n");
    EXPECT_EQ(words_of_line(dat, 2), std::vector<std::string>{"4"});
}

TEST(KoraRun, BasenameLosesAFinalKorAndWhatFollowsABlank) {
    // The blank and what follows it must go before the ending is looked at, or "song.kor extra"
    // would not end in ".kor".
    const char* const typed[] = {"song.kor\n", "song  extra\n", "song.kor extra\n"};
    for (const char* t : typed) {
        ScratchDir dir;
        write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "c0 /\n");
        const auto run = run_program(KORA_EXE, "", t);
        EXPECT_EQ(run.status, 0) << t << run.output;
        // Five characters are compared so that the line end is included; a name with anything left
        // over after "song" would fail.
        EXPECT_EQ(read_file("kortex.dat").substr(0, 5), "song\n") << t;
    }
}

TEST(KoraRun, EmptyOverlongOrDottedBasenameStops) {
    const struct { const char* typed; const char* message; } cases[] = {
        {"\n", "No basename was given\n"},
        {"", "No basename was given\n"},   // the end of standard input
        {".kor\n", "No basename was given\n"},
        {"abcdefghijklmnopqrstuvwxy\n",
         "A basename has no dots and at most 24 characters: \"abcdefghijklmnopqrstuvwxy\"\n"},
        {"abcdefghijklmnopqrstuvwx.song.kor\n",   // not cut to a name that happens to exist
         "A basename has no dots and at most 24 characters: \"abcdefghijklmnopqrstuvwx.song.kor\"\n"},
        // a dot other than a final ".kor" would open another score
        {"abcdefghijklmnopqrstuvwx.txt\n",
         "A basename has no dots and at most 24 characters: \"abcdefghijklmnopqrstuvwx.txt\"\n"},
        {"abcdefghijklmnopqrstuvwx.\n",
         "A basename has no dots and at most 24 characters: \"abcdefghijklmnopqrstuvwx.\"\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        // The existing score has a name of exactly 24 letters, the longest allowed. The typed name
        // of 25 letters, if it were cut to 24, would find this file and the run would succeed.
        write_file("abcdefghijklmnopqrstuvwx.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "c0 /\n");
        const auto run = run_program(KORA_EXE, "", c.typed);
        EXPECT_EQ(run.status, 1) << c.typed;
        // The message comes straight after the prompt, with no bar printed: the name is refused
        // before any score is read.
        EXPECT_EQ(run.output, start + c.message + "Return code 1\n") << c.typed;
        EXPECT_FALSE(file_exists("kortex.dat")) << c.typed;
    }
}

TEST(KoraRun, MissingInputFileFails) {
    ScratchDir dir;
    const auto run = run_program(KORA_EXE, "", "nothere\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("nothere.kor"), std::string::npos);
    EXPECT_FALSE(file_exists("kortex.dat"));
}

TEST(KoraRun, PickupBarIsShownAsBarZero) {
    ScratchDir dir;
    // The seventh header number, 1, asks for a pickup of one beat. The first c4 fills it with 16
    // units, the next four quarters make bar 1 and g0 makes bar 2.
    write_file("song.kor", one_staff("1 1 4 4 4 4 1 0 1 1 20 0") + "c4 c d e f /\ng0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, start + "\n  Bar0  Bar1  Bar2\n" + done);
    // One system of the three bars: the pickup quarter is measured as a bar of
    // 16 units, so the natural width is 5 x sqrt(8) + sqrt(32).
    const auto system = words_of_line(read_file("kortex.dat"), 9);
    ASSERT_EQ(system.size(), 7u);
    EXPECT_EQ(system[0], "3");
    EXPECT_EQ(system[1], "1.980E+01");
}

TEST(KoraRun, BarNumbersAcrossBlocksAndAMultibarRest) {
    ScratchDir dir;
    // The first block is four bars without a bar sign, since d, e and f repeat the whole note of
    // c0. The rest then takes numbers 5 to 8, and the last note must come out as bar 9.
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") +
                               "c0 d e f /\n% four bars of rest\nrm4 /\nc0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, start + "\n  Bar1  Bar2  Bar3  Bar4\nMultibar rest, bars   5-   8\n  Bar9\n" + done);
}

TEST(KoraRun, ProgramChoosesThePagesFromBarsPerSystem) {
    ScratchDir dir;
    std::string music;
    // Each pass adds one block of two lines, one line per staff. Two whole notes in each line make
    // two bars, so five passes give ten.
    for (int b = 0; b < 5; ++b) music += "c0 d0 /\ne0 f0 /\n";   // 10 bars on 2 staves
    write_file("song.kor", "2 2 4 4 4 4 0 0 0 4 20 0\nViolin\nCello\ntb\n./\n" + music);
    // The header has 0 pages and 4 as its tenth number, which is then read as bars per system: 10
    // / 4 is rounded up to 3 systems.
    const auto run = run_program(KORA_EXE, "", "song\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const auto sizes = words_of_line(read_file("kortex.dat"), 5);
    ASSERT_EQ(sizes.size(), 4u);
    EXPECT_EQ(sizes[0], "1");   // npages
    EXPECT_EQ(sizes[3], "3");   // nsyst: 10 bars at 4 a system
}

TEST(KoraRun, EveryVoiceOfTheBarIsMeasured) {
    // Eighths in any voice make the bar 8 steps of sqrt(4): W = 16.
    const char* const blocks[] = {
        "c2 d /\nc8 d e f g a b c /\n",              // in the second staff
        "c2 d //\ne8 f g a b c d e /\nc0 /\n",      // in the second voice of the first staff
    };
    for (const char* music : blocks) {
        ScratchDir dir;
        write_file("song.kor", std::string("2 2 4 4 4 4 0 0 1 1 20 0\nViolin\nCello\ntb\n./\n") + music);
        const auto run = run_program(KORA_EXE, "", "song\n");
        ASSERT_EQ(run.status, 0) << music << run.output;
        const auto system = words_of_line(read_file("kortex.dat"), 9);
        ASSERT_EQ(system.size(), 7u);
        // The halves of the first voice alone would give 2 x sqrt(16) = 8, so 8.000E+00 here would
        // mean that the other voices were left out of the measure.
        EXPECT_EQ(system[1], "1.600E+01") << music;
    }
}

TEST(KoraRun, ForcedPageBreakWhenTheProgramChoosesThePages) {
    // One bar per system gives 3 systems, which fit one page of 12, but the
    // page break forced at system 3 asks for a second page.
    ScratchDir dir;
    // The tenth number is 1 bar per system, and L3P2 sits on the third bar, so the forced line
    // break falls where system 3 starts anyway and only the page break changes the result.
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 0 1 20 0") + "c0 c0 /\nL3P2 c0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\ny\n");
    EXPECT_EQ(run.status, 0) << run.output;
    const auto record5 = words_of_line(read_file("kortex.dat"), 5);
    ASSERT_EQ(record5.size(), 4u);
    EXPECT_EQ(record5[0], "2");
    EXPECT_EQ(record5[3], "3");
    EXPECT_EQ(words_of_line(read_file("kortex.dat"), 6)[0], "2");   // page 1: systems 1 and 2
    EXPECT_EQ(words_of_line(read_file("kortex.dat"), 7)[0], "1");   // page 2: system 3
}

TEST(KoraRun, InputEndingInsideABlockStops) {
    // Two staves: the last block has its first staff's line only.
    ScratchDir dir;
    // Blocks are read one line per staff: c0 and e0 make the first, which is complete and prints
    // Bar1, and d0 starts a second that never gets its other staff.
    write_file("song.kor", "2 1 4 4 4 4 0 0 1 1 20 0\nPiano\nbt\n./\nc0 /\ne0 /\nd0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, start + "\n  Bar1\nThe input file ended in the middle of an input block\nReturn code 1\n");
    EXPECT_FALSE(file_exists("kortex.dat"));
}

TEST(KoraRun, EndOfRunChecks) {
    struct Case { const char* numbers; const char* music; const char* tail; };
    // Both cases have sound music, and all of its bars are printed before the message, because
    // these checks need the final bar count. In the second, three whole notes make 3 bars for the
    // 5 systems asked for.
    const Case cases[] = {
        {"1 1 4 4 4 4 0 0 0 0 20 0", "c0 /\nc0 /\n",
         "\n  Bar1  Bar2\nWhen npages=0, must set nsyst=bars/syst, not 0\nReturn code 1\n"},
        {"1 1 4 4 4 4 0 0 1 5 20 0", "c0 d e /\n",
         "\n  Bar1  Bar2  Bar3\nnsyst,ibarcnt: 5 3\nThere are more systems than bars.\nReturn code 1\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("song.kor", one_staff(c.numbers) + c.music);
        const auto run = run_program(KORA_EXE, "", "song\n");
        EXPECT_EQ(run.status, 1) << c.numbers;
        EXPECT_EQ(run.output, start + c.tail) << c.numbers;
        EXPECT_EQ(read_file("koraerr.dat"), "     0\n");   // not an error of an input line
        EXPECT_FALSE(file_exists("kortex.dat"));
        EXPECT_FALSE(file_exists("kortex.fig"));
    }
}

TEST(KoraRun, ErrorInTheMusicStopsWithTheReport) {
    ScratchDir dir;
    // The comment line counts, so the faulty line is number 7: four header lines, c0, the comment,
    // then the music. Bar 1 is c0 and the four quarters fill bar 2, which places MR21 in bar 3,
    // although only bar 1 has been printed.
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "c0 /\n% comment\nc4 d e f MR21 g M /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 1);
    const std::string line = "c4 d e f MR21 g M /";
    // The M is in column 10, so the 1 that ends 21 is in column 13, after 12 blanks.
    const std::string marker(12, ' ');   // the last digit of the number
    // The source line is padded with blanks to 78 characters between the two markers; the other
    // reports below follow the same width.
    EXPECT_EQ(run.output, start + "\n  Bar1\n\nERROR in line 7, bar 3: Macro number not in range 1-20\n" + marker +
                              "v\n" + line + std::string(78 - line.size(), ' ') + "\n" + marker +
                              "^\nReturn code 1\n");
    EXPECT_EQ(read_file("koraerr.dat"), "     7\n");
    EXPECT_FALSE(file_exists("kortex.dat"));
}

TEST(KoraRun, MacroPlayedInALaterBlock) {
    ScratchDir dir;
    // MR1 records the notes and also plays them, which gives bar 1. MP1 gives bar 2, and the last
    // block plays the macro twice for bars 3 and 4.
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "MR1 c4 d e f M /\nMP1 /\nMP1 MP1 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, start + "\n  Bar1  Bar2  Bar3  Bar4\n" + done);
}

TEST(KoraRun, ErrorInPlayedTextShowsTheMacroAtTheLineOfItsMp) {
    ScratchDir dir;
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "MS1 c4 d e q M\nMP1 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 1);
    // The marker counts columns in the macro's own text, c4 d e q, where q is the eighth
    // character, and not in the line with MP1.
    const std::string marker(7, ' ');
    EXPECT_EQ(run.output, start + "\n\nERROR in line 6, bar 1: Illegal character\n" + marker + "v\nc4 d e q" +
                              std::string(70, ' ') + "\n" + marker + "^\nASCII code: 113\nReturn code 1\n");
    EXPECT_EQ(read_file("koraerr.dat"), "     6\n");
}

TEST(KoraRun, WarningLeavesItsLineInTheErrorFile) {
    ScratchDir dir;
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") + "c0 /\nVa c4 Vb d e f /\nc0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nERROR in line 6, bar 2: There is more than one volta in this input block.\n"),
              std::string::npos)
        << run.output;
    // A line number here does not mean that the run failed: the status is 0 and the layout file is
    // written. Only the exit status tells a warning from an error.
    EXPECT_EQ(read_file("koraerr.dat"), "     6\n");
    EXPECT_TRUE(file_exists("kortex.dat"));
}

TEST(KoraRun, HeaderErrorReportsBarZero) {
    ScratchDir dir;
    write_file("song.kor", "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\n% clefs\nq\n./\nc0 /\n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, start + "\n\nERROR in line 4, bar 0: There should be a clef symbol here\nv\nq" +
                              std::string(77, ' ') + "\n^\nReturn code 1\n");
    EXPECT_EQ(read_file("koraerr.dat"), "     4\n");
}

}  // namespace
