// The kor driver: both passes in one go, in the score's directory, stopping
// at the first pass that fails with that pass's exit status.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

// The build tree keeps a copy of the driver beside the two programs.
const std::string kor = (std::filesystem::path(KORA_EXE).parent_path() / "kor").string();

// These closing messages show that a pass ran to its end. The tests search for them inside longer
// output, since kor prints the text of both passes.
const std::string first_done = "Done with first pass.  Now run korb.\n";
const std::string second_done = "Done with second pass.  Now run TeX\n";
// Two full 4/4 bars of four quarter notes each.
const std::string two_bars = "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nc44 d e f /\ng4 a b c /\n";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ToolKorDriver, RunsBothPassesInTheScoresDirectory) {
    ScratchDir dir;
    std::filesystem::create_directory("music");
    write_file("music/song.kor", two_bars);
    // Both spellings run in the same folder, so the second run meets the kortex.dat and song.tex
    // of the first and must still end with status 0.
    for (const char* given : {"music/song", "music/song.kor"}) {
        const auto run = run_program(kor, given, "");
        EXPECT_EQ(run.status, 0) << given << run.output;
        EXPECT_TRUE(has(run.output, first_done)) << run.output;
        EXPECT_TRUE(has(run.output, second_done)) << run.output;
        EXPECT_TRUE(file_exists("music/kortex.dat"));
        EXPECT_TRUE(file_exists("music/song.tex"));
        // The layout belongs beside the score, not in the folder where kor was started.
        EXPECT_FALSE(file_exists("kortex.dat"));
    }
}

TEST(ToolKorDriver, StopsAtTheFirstPassThatFails) {
    ScratchDir dir;
    // Three quarter notes make 48 units where a 4/4 bar has 64, so the first pass fails on the
    // block's length.
    write_file("bad.kor", "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nc44 d e /\n");
    const auto run = run_program(kor, "bad", "");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Block duration not divisible by lenbar")) << run.output;
    // The banner of korb is missing, which shows that the second pass was never started, not just
    // that it wrote no result.
    EXPECT_FALSE(has(run.output, "This is korb")) << run.output;
    EXPECT_FALSE(file_exists("bad.tex"));
}

TEST(ToolKorDriver, RefusesWhatItCannotRun) {
    struct Case { const char* args; int status; const char* says; };
    // The score "song" exists in each case, so "--pdf song" is refused for its option and "song
    // other" for its second name. Only "nosuch" fails for want of a score.
    const Case cases[] = {
        {"", 1, "Usage: kor"},
        {"song other", 1, "Usage: kor"},
        {"--pdf song", 1, "unknown option"},
        {"nosuch", 1, "nosuch.kor"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("song.kor", two_bars);
        const auto run = run_program(kor, c.args, "");
        EXPECT_EQ(run.status, c.status) << c.args << run.output;
        EXPECT_TRUE(has(run.output, c.says)) << c.args << run.output;
        EXPECT_FALSE(file_exists("kortex.dat")) << c.args;
    }
}

// --tex without a TeX program: both passes ran, the result is named (under the
// path of the header) and the status says TeX could not be run.
TEST(ToolKorDriver, TexWithoutATexProgram) {
    // The path line of the header is tried with 3 and with 45 characters, since the long name must
    // reach the message and the file system uncut. The folder is made beforehand.
    for (const std::string folder : {"out", "a-folder-name-well-past-forty-characters-long"}) {
        ScratchDir dir;
        std::filesystem::create_directory(folder);
        // The words after the folder on the path line are not part of the path: the name checked
        // below is the folder, a slash and song.tex. The comment lines and the block between the
        // "---" lines put more in front of that path than the other scores here do.
        write_file("song.kor",
                   "% a duet\n---\n\\def\\x{y}\n---\n2 0 2\n"
                   "4 4 4 4 0 0 1 1 20 0\n%\nPiano\ntb\n" + folder + "/ the path\n"
                   "c44 d e f /\nc43 d e f /\n");
        // Going through env sets KOR_TEX for this one run and leaves the test's own environment
        // alone.
        const auto run = run_program("env", "KOR_TEX=no-such-tex-program '" + kor + "' --tex song", "");
        // 127 is the shell's status for a command that was not found. Both passes have ended well
        // by then, so it comes from the TeX step.
        EXPECT_EQ(run.status, 127) << run.output;
        EXPECT_TRUE(has(run.output, second_done)) << run.output;
        EXPECT_TRUE(has(run.output, "\"no-such-tex-program\"")) << run.output;
        EXPECT_TRUE(has(run.output, "\"" + folder + "/song.tex\"")) << run.output;
        EXPECT_TRUE(file_exists(folder + "/song.tex"));
    }
}

TEST(ToolKorDriver, VersionOfBothPasses) {
    ScratchDir dir;
    const auto run = run_program(kor, "--version", "");
    EXPECT_EQ(run.status, 0);
    // The full text is compared: the two banners in the order of the passes, one line each, and
    // nothing else.
    EXPECT_EQ(run.output, "This is kora, Version 1.43, 15 November 98\n"
                          "This is korb, Version 1.43, 15 November 98\n");
}

}  // namespace
