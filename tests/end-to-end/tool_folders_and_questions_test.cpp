// Both passes run from another folder on a score named with its folder, the
// names a basename may not have, and the console questions under a script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

const std::string kor = (std::filesystem::path(KORA_EXE).parent_path() / "kor").string();
const std::string second_done = "Done with second pass.  Now run TeX\n";
const std::string one_bar = "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nc44 d e f /\n";

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
bool ends_with(const std::string& text, const std::string& end) { return text.ends_with(end); }

// Every way of naming the folder to korb finds kora's layout there and writes
// the result there; nothing lands in the folder the commands were typed in.
TEST(ToolFolders, BothPassesWorkInTheScoresFolder) {
    for (const char* korb_given : {"music", "music/", "music/tune.kor", "music/tune"}) {
        ScratchDir dir;
        std::filesystem::create_directory("music");
        write_file("music/tune.kor", one_bar);
        const auto a = run_program(KORA_EXE, "music/tune.kor", "");
        ASSERT_EQ(a.status, 0) << a.output;
        EXPECT_TRUE(file_exists("music/kortex.dat"));
        const auto b = run_program(KORB_EXE, korb_given, "");
        EXPECT_EQ(b.status, 0) << korb_given << b.output;
        EXPECT_TRUE(ends_with(b.output, second_done)) << korb_given << b.output;
        EXPECT_TRUE(file_exists("music/tune.tex")) << korb_given;
        for (const char* stray : {"kortex.dat", "kortex.fig", "koraerr.dat", "tune.tex"})
            EXPECT_FALSE(file_exists(stray)) << korb_given << " " << stray;
    }
}

TEST(ToolFolders, KorbRefusesALayoutOfAnotherScore) {
    ScratchDir dir;
    std::filesystem::create_directory("music");
    write_file("music/tune.kor", one_bar);
    write_file("music/other.kor", one_bar);
    ASSERT_EQ(run_program(KORA_EXE, "music/tune", "").status, 0);
    const auto b = run_program(KORB_EXE, "music/other.kor", "");
    EXPECT_EQ(b.status, 1) << b.output;
    EXPECT_TRUE(ends_with(b.output, "The layout file kortex.dat is for tune.kor, not for other.kor: "
                                    "run kora on other.kor first\nReturn code 1\n"))
        << b.output;
    EXPECT_FALSE(file_exists("music/other.tex"));
    EXPECT_FALSE(file_exists("music/tune.tex"));
}

TEST(ToolFolders, AFolderThatCannotBeEntered) {
    ScratchDir dir;
    for (const char* exe : {KORA_EXE, KORB_EXE}) {
        const auto run = run_program(exe, "nowhere/tune.kor", "");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has(run.output, ": cannot enter the folder \"nowhere\"\n")) << run.output;
    }
    // A last part that is neither a folder nor a score: korb says so rather
    // than look for a layout in the folder above it.
    for (const std::string& given : {dir.path() + "/nowhere", std::string("nowhere")}) {
        const auto run = run_program(KORB_EXE, given, "");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_EQ(run.output, "korb: cannot enter the folder \"" + given + "\": there is no such folder or score\n");
    }
}

// A dotted basename is refused rather than cut to a shorter one, a folder named
// like a score is called a folder, and ten characters are no trouble.
TEST(ToolFolders, NamesThatAreNoBasename) {
    struct Case { std::string exe; const char* args; const char* says; };
    const Case cases[] = {
        {KORA_EXE, "my.song.kor", "A basename has no dots and at most 24 characters: \"my.song.kor\"\nReturn code 1\n"},
        {kor, "my.song.kor", "A basename has no dots and at most 24 characters: \"my.song.kor\"\nReturn code 1\n"},
        {KORA_EXE, "folder", "\"folder.kor\" is a folder, not a score\nReturn code 1\n"},
        {kor, "folder.kor", "kor: \"folder.kor\" in . is a folder, not a score\n"},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("my.kor", one_bar);
        write_file("my.song.kor", one_bar);
        std::filesystem::create_directory("folder.kor");
        const auto run = run_program(c.exe, c.args, "");
        EXPECT_EQ(run.status, 1) << c.args << run.output;
        EXPECT_TRUE(ends_with(run.output, c.says)) << c.args << run.output;
        EXPECT_FALSE(file_exists("kortex.dat")) << c.args;
    }
    ScratchDir dir;
    write_file("mysonatina.kor", one_bar);
    const auto run = run_program(kor, "mysonatina", "");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(file_exists("mysonatina.tex"));
}

const std::string forced_break_without_pages =
    "1 1 4 4 4 4 0 0 0 1 20 0\nFlute\nt\n./\nc44 d e f /\nL2 c44 d e f /\n";
const std::string no_answer =
    "No answer to the question: standard input has ended (--yes answers yes)\nReturn code 1\n";

// Standard input at its end answers nothing: the run says so. --yes answers
// for the musician, and a typed answer still counts without it.
TEST(ToolQuestions, ForcedBreakQuestionUnderAScript) {
    struct Case { std::string exe; const char* args; const char* typed; int status; };
    const Case cases[] = {
        {KORA_EXE, "song", "", 1},
        {KORA_EXE, "--yes song", "", 0},
        {KORA_EXE, "song --yes", "n\n", 0},
        {KORA_EXE, "song", "y\n", 0},
        {kor, "song", "", 1},
        {kor, "--yes song", "", 0},
    };
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("song.kor", forced_break_without_pages);
        const auto run = run_program(c.exe, c.args, c.typed);
        EXPECT_EQ(run.status, c.status) << c.args << run.output;
        EXPECT_TRUE(has(run.output, "but npage = 0.  Continue?\n")) << c.args << run.output;
        EXPECT_EQ(ends_with(run.output, no_answer), c.status == 1 && c.typed[0] == 0) << c.args << run.output;
        EXPECT_EQ(file_exists("kortex.dat"), c.status == 0) << c.args;
    }
}

// The warning about a title block without a title waits for Enter; --no-wait
// goes on even when standard input is a pipe that stays open and says nothing.
// (timeout keeps a wait that should not be there from hanging the test.)
TEST(ToolQuestions, NoWaitAfterTheTitlesWarning) {
    const std::string composer_only = "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nTc\nBach\nc44 d e f /\n";
    for (const char* run_both : {"kor --no-wait song", "kora song && korb --no-wait"}) {
        ScratchDir dir;
        write_file("song.kor", composer_only);
        const std::string bin = std::filesystem::path(KORA_EXE).parent_path().string();
        write_file("run.sh", "PATH='" + bin + "':$PATH\nmkfifo quiet\nsleep 60 > quiet &\nwriter=$!\n"
                             "timeout 20 sh -c '" + run_both + "' < quiet\nstatus=$?\n"
                             "kill $writer\nexit $status\n");
        const auto run = run_program("sh", "run.sh", "");
        EXPECT_EQ(run.status, 0) << run_both << run.output;
        EXPECT_TRUE(has(run.output, "processing hit <ctrl-break>, or <enter> to continue.\n")) << run.output;
        EXPECT_TRUE(ends_with(run.output, second_done)) << run.output;
        EXPECT_TRUE(file_exists("song.tex"));
    }
}

}  // namespace
