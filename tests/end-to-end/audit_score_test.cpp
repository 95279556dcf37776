// Whole runs where the two passes must agree on a score-level value: what the
// first pass plans for a system (its width, its fixed space) is what the second
// pass stretches the system's extra spaces by.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using Lines = std::vector<std::string>;

Lines lines_of(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

bool has(const Lines& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// kora then korb on <name>.kor; the TeX lines of a complete run, else none.
Lines both_passes(const std::string& name, const std::string& kor) {
    kortest::write_file(name + ".kor", kor);
    const auto first = kortest::run_program(KORA_EXE, "", name + "\n");
    EXPECT_EQ(first.status, 0) << first.output;
    const auto second = kortest::run_program(KORB_EXE, "", "");
    EXPECT_EQ(second.status, 0) << second.output;
    if (first.status != 0 || second.status != 0) return {};
    return lines_of(kortest::read_file(name + ".tex"));
}

// The last system opens a movement indented by 0.2: the first pass lays it out
// on 0.8 of the line (fixed space 0.9 + 4.5 / 20 + 3 / 20 = 1.275, natural
// width 4 x sqrt(8) = 11.31), so its 3-point space gets 3 / linefactor with
// linefactor = (0.8 x 524 - 20 x 1.275 - 0.4) / (1 + 11.31) = 31.95, a skip
// of .09; stretched over the full 524 points it would be .07.
TEST(AuditScore, IndentedLastMovementKeepsItsIndentedWidth) {
    kortest::ScratchDir dir;
    const Lines tex = both_passes("indent", "1 1 4 4 4 4 0 0 1 2 20 0\nFlute\nt\n./\n"
                                            "c44 d e f /\n"
                                            "L2Mi.2 c44 X3p d e f /\n");
    EXPECT_TRUE(has(tex, R"(\parindent 104pt)"));
    EXPECT_TRUE(has(tex, R"(\NOTes\qu c\ast{.09}\qu d\qu e\qu f\en%)"));
}

}  // namespace
