// What both programs take on their command line: --help, --version, and for
// kora the basename in place of the prompt.
#include <gtest/gtest.h>

#include <string>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

const std::string kora_banner = "This is kora, Version 1.43, 15 November 98";
const std::string korb_banner = "This is korb, Version 1.43, 15 November 98";
// A score kora accepts: KoraTakesTheBasename runs it to status 0. The refusal cases below write it
// as well, so there it is the command line that fails and not a lacking song.kor.
const std::string one_bar = "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nc4 d e f /\n";

TEST(ToolCommandLine, VersionIsTheBanner) {
    ScratchDir dir;
    const auto a = run_program(KORA_EXE, "--version", "");
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.output, kora_banner + "\n");
    const auto b = run_program(KORB_EXE, "--version", "");
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.output, korb_banner + "\n");
    EXPECT_FALSE(file_exists("koraerr.dat"));   // nothing was run
}

TEST(ToolCommandLine, HelpShowsUsageAndRunsNothing) {
    ScratchDir dir;
    // "song" waits on standard input as an answer, so a prompt would have something to read; the
    // test below still wants no prompt text.
    const auto a = run_program(KORA_EXE, "--help", "song\n");
    EXPECT_EQ(a.status, 0);
    // With start position 0, rfind can match only at the very beginning, so 0 means the output
    // opens with this line. What follows it is left open.
    EXPECT_EQ(a.output.rfind("Usage: kora [--help] [--version] [--yes] [BASENAME]\n", 0), 0u) << a.output;
    EXPECT_EQ(a.output.find("Please type a basename"), std::string::npos);
    const auto b = run_program(KORB_EXE, "--help", "");
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.output.rfind("Usage: korb [--help] [--version] [--no-wait] [--midi] [--tempo N] [FOLDER | SCORE]\n", 0), 0u)
        << b.output;
    EXPECT_FALSE(file_exists("koraerr.dat"));
}

// The basename on the command line follows the rules of a typed answer and
// takes the place of the prompt, so no console input is needed.
TEST(ToolCommandLine, KoraTakesTheBasename) {
    // Each spelling gets its own folder, so the kortex.dat checked below cannot be one left by the
    // other spelling.
    for (const char* given : {"song", "song.kor"}) {
        ScratchDir dir;
        write_file("song.kor", one_bar);
        const auto run = run_program(KORA_EXE, given, "");
        EXPECT_EQ(run.status, 0) << given << run.output;
        // The whole output is compared, so a prompt anywhere in it would fail the test.
        EXPECT_EQ(run.output, "\n" + kora_banner + "\n\n\n  Bar1\nDone with first pass.  Now run korb.\n")
            << given;
        // The first line of the layout file is the bare basename, also when "song.kor" was given.
        EXPECT_EQ(read_file("kortex.dat").substr(0, 5), "song\n") << given;
    }
    ScratchDir dir;
    const auto missing = run_program(KORA_EXE, "nosuch", "");
    EXPECT_EQ(missing.status, 1) << missing.output;
    EXPECT_NE(missing.output.find("nosuch.kor"), std::string::npos) << missing.output;
}

TEST(ToolCommandLine, BadCommandLinesAreRefused) {
    struct Case { const char* exe; const char* args; };
    // The last two cases give each program an option that only the other one's usage line lists:
    // --yes is kora's and --no-wait is korb's.
    const Case cases[] = {
        {KORA_EXE, "-x"}, {KORA_EXE, "--tex song"}, {KORA_EXE, "song other"},
        {KORB_EXE, "song other"}, {KORB_EXE, "--verbose"}, {KORB_EXE, "--yes"}, {KORA_EXE, "--no-wait"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("song.kor", one_bar);
        const auto run = run_program(c.exe, c.args, "song\n");
        EXPECT_EQ(run.status, 1) << c.args << run.output;
        EXPECT_NE(run.output.find("Usage: "), std::string::npos) << c.args << run.output;
        // Neither the error file nor the layout file may appear: the refusal has to come before
        // the pass writes anything, though "song" is ready as typed input.
        EXPECT_FALSE(file_exists("koraerr.dat")) << c.args;
        EXPECT_FALSE(file_exists("kortex.dat")) << c.args;
    }
}

}  // namespace
