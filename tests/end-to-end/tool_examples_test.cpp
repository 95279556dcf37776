// The example scores that ship with the project go through both passes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::read_file;
using kortest::run_program;

// Compares whole lines, so a longer line that merely contains the text does not count.
bool has_line(const std::string& text, const std::string& line) {
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (l == line) return true;
    return false;
}

TEST(ToolExamples, EveryExampleGoesThroughBothPasses) {
    struct Case { const char* name; std::vector<std::string> tex_lines; };
    const Case cases[] = {
        {"melody", {R"(\advance\barno by -1)"}},   // the pickup bar
        {"keyboard", {}},
        {"chorale", {R"(\def\fixdrop{\advance\sysno by 1\ifcase\sysno%)"}},   // figured bass
        {"suite", {R"(\Setvolta1%)", R"(\Setvolta2%)"}},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        const std::string score = c.name + std::string(".kor");
        // The copy keeps the results in the scratch directory, away from the source tree.
        kortest::write_file(score, read_file(std::string(KOR_SOURCE_DIR) + "/examples/" + score));
        const auto first = run_program(KORA_EXE, c.name, "");
        // ASSERT leaves the whole test, since korb needs this pass's output; the examples after it
        // are then not tried.
        ASSERT_EQ(first.status, 0) << c.name << first.output;
        // korb gets no name: it works from the kortex.dat that kora has just left here, so both
        // runs must share this directory and keep this order.
        const auto second = run_program(KORB_EXE, "", "\n");
        ASSERT_EQ(second.status, 0) << c.name << second.output;
        const std::string tex = read_file(c.name + std::string(".tex"));
        EXPECT_TRUE(has_line(tex, R"(\bye)")) << c.name;
        for (const auto& l : c.tex_lines) EXPECT_TRUE(has_line(tex, l)) << c.name << ": " << l;
    }
}

}  // namespace
