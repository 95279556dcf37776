// Two kor runs in one folder at the same time: each waits its turn for the
// folder, so each ends with its own score engraved from its own layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/score_generator.hpp"
#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::ScratchDir;
using kortest::write_file;

const std::string kor = (std::filesystem::path(KORA_EXE).parent_path() / "kor").string();

// Each pass takes a while on these, so the two runs overlap.
const std::string big1 = korbench::generate_score(4, 600, 1);
const std::string big2 = korbench::generate_score(2, 900, 2);

// What kor makes of the score when it runs alone.
std::string engraved_alone(const std::string& name, const std::string& score) {
    ScratchDir dir;
    write_file(name + ".kor", score);
    const int status = std::system(("'" + kor + "' " + name + " > out 2>&1 < /dev/null").c_str());
    EXPECT_EQ(status, 0) << read_file("out");
    return read_file(name + ".tex");
}

TEST(ToolKorLock, TwoRunsInOneFolder) {
    const std::string alone1 = engraved_alone("big1", big1);
    const std::string alone2 = engraved_alone("big2", big2);
    ScratchDir dir;
    write_file("big1.kor", big1);
    write_file("big2.kor", big2);
    const std::string run = "('" + kor + "' big1 > out1 2>&1 < /dev/null; echo $? > status1) & "
                            "('" + kor + "' big2 > out2 2>&1 < /dev/null; echo $? > status2) & wait";
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(read_file("status1"), "0\n") << read_file("out1");
    EXPECT_EQ(read_file("status2"), "0\n") << read_file("out2");
    ASSERT_TRUE(file_exists("big1.tex") && file_exists("big2.tex"));
    EXPECT_TRUE(read_file("big1.tex") == alone1);
    EXPECT_TRUE(read_file("big2.tex") == alone2);
}

// A kor that finds the folder taken says so, waits, and then does its work.
TEST(ToolKorLock, ASecondRunSaysItWaits) {
    ScratchDir dir;
    write_file("song.kor", "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nc44 d e f /\n");
    const std::string run = "flock kortex.lock -c 'touch held; sleep 1' & "
                            "while [ ! -f held ]; do sleep 0.02; done; "
                            "'" + kor + "' song > out 2>&1 < /dev/null; echo $? > status; wait";
    ASSERT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(read_file("status"), "0\n") << read_file("out");
    EXPECT_NE(read_file("out").find("kor: another kor is running in .; waiting for it to end\n"),
              std::string::npos)
        << read_file("out");
    EXPECT_TRUE(file_exists("song.tex"));
}

}  // namespace
