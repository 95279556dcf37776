// Whole runs of kora with block-level commands: what they set reaches
// "kortex.dat", and the forced-break question is answered on the console.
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

// A header of one treble staff; `numbers` are the 12 header numbers.
std::string one_staff(const std::string& numbers) { return numbers + "\nPiano\nt\n./\n"; }

// Line n (from 1) of a text.
std::string line_of(const std::string& text, int n) {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    return line;
}

std::vector<float> numbers_of(const std::string& line) {
    std::istringstream in(line);
    std::vector<float> values;
    for (float v; in >> v;) values.push_back(v);
    return values;
}

TEST(BlockCommandsRun, FirstBlockSettingsReachTheLayoutFile) {
    ScratchDir dir;
    write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 1 1 20 0") +
                               "w6.5i h700 S2P1 K+2+1 Aa1.2 c4 d e f /\n"
                               "m3/4/3/4 c4 d e / \n");
    const auto run = run_program(KORA_EXE, "", "song\n");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string dat = read_file("kortex.dat");
    EXPECT_EQ(line_of(dat, 3).substr(0, 10), "   1.20000");   // the bar-line factor a
    EXPECT_EQ(line_of(dat, 4).substr(line_of(dat, 4).size() - 5), "    1");   // the key after transposing
    EXPECT_EQ(numbers_of(line_of(dat, 5)), (std::vector<float>{1, 468, 700, 2}));
}

TEST(BlockCommandsRun, ForcedBreakWithoutPagesAsksFirst) {
    struct Case {
        const char* typed;
        int status;
    };
    const Case cases[] = {{"song\ny\n", 0}, {"song\nn\n", 1}, {"song\n", 1}};
    for (const auto& c : cases) {
        ScratchDir dir;
        write_file("song.kor", one_staff("1 1 4 4 4 4 0 0 0 1 20 0") + "c4 d e f /\nL2 c4 d e f /\n");
        const auto run = run_program(KORA_EXE, "", c.typed);
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find("\nWARNING! You forced a line break at line  2 but npage = 0.  Continue?\n"),
                  std::string::npos)
            << run.output;
        EXPECT_EQ(file_exists("kortex.dat"), c.status == 0) << c.typed;
        if (c.status != 0) {
            EXPECT_EQ(run.output.substr(run.output.size() - 14), "Return code 1\n") << run.output;
        }
    }
}

}  // namespace
