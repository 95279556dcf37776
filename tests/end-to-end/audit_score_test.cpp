// Whole runs where the two passes must agree on a score-level value: what the
// first pass plans for a system (its width, its fixed space) is what the second
// pass stretches the system's extra spaces by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/whole_run.hpp"

namespace {

using kortest::Lines;

bool has(const Lines& lines, const std::string& l) {
    return std::find(lines.begin(), lines.end(), l) != lines.end();
}

// The last system opens a movement indented by 0.2: the first pass lays it out
// on 0.8 of the line (fixed space 0.9 + 4.5 / 20 + 3 / 20 = 1.275, natural
// width 4 x sqrt(8) = 11.31), so its 3-point space gets 3 / linefactor with
// linefactor = (0.8 x 524 - 20 x 1.275 - 0.4) / (1 + 11.31) = 31.95, a skip
// of .09; stretched over the full 524 points it would be .07.
TEST(AuditScore, IndentedLastMovementKeepsItsIndentedWidth) {
    const Lines tex = kortest::engrave("1 1 4 4 4 4 0 0 1 2 20 0\nFlute\nt\n./\n"
                                       "c44 d e f /\n"
                                       "L2Mi.2 c44 X3p d e f /\n");
    EXPECT_TRUE(has(tex, R"(\parindent 104pt)"));
    EXPECT_TRUE(has(tex, R"(\NOTes\qu c\ast{.09}\qu d\qu e\qu f\en%)"));
}

// A key change is allowed in any line of the block and the first pass books its
// width; written in the lower staff's line at the bar line of bar 2, it is
// still the key change of the whole system at that bar line.
TEST(AuditScore, KeyChangeWrittenInTheLowerStaff) {
    const Lines tex = kortest::engrave("2 1 4 4 4 4 0 0 1 1 20 0\nPiano\nbt\n./\n"
                                       "c44 d e f | g4 a b c /\n"
                                       "c24 d | K+0+2 e2 f /\n");
    EXPECT_TRUE(kortest::holds_block(tex, {"% Bar count 2",
                                           R"(\xbar\addspace{-\afterruleskip}\generalsignature{2}%)",
                                           R"(\zchangecontext\addspace{-.5\afterruleskip}%)"}))
        << kortest::joined(tex);
}

// A volta may be written in the second voice of the top staff: it still opens
// at the bar line where that voice has arrived, and stays open to the end.
TEST(AuditScore, VoltaWrittenInTheSecondVoiceOfTheTopStaff) {
    const Lines tex = kortest::engrave("1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\n"
                                       "c44 d e f | g4 a b c //\n"
                                       "c24 d | V1 e2 f /\n");
    EXPECT_TRUE(kortest::holds_block(tex, {"% Bar count 2", R"(\Setvolta1%)", R"(\xbar)"}))
        << kortest::joined(tex);
    EXPECT_TRUE(kortest::holds_block(tex, {R"(\endvoltabox)", R"(\Endpiece)"}));
}

// A clef change written in the second voice of a staff changes the staff's
// clef at that bar line, for this block and the next.
TEST(AuditScore, ClefChangeWrittenInTheSecondVoice) {
    const Lines tex = kortest::engrave("1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\n"
                                       "c44 d e f | g4 a b c //\n"
                                       "c24 d | Cb e2 f /\n"
                                       "c44 d e f /\n");
    EXPECT_TRUE(kortest::holds_block(tex, {"% Bar count 2", R"(\znotes\korclef66\en%)",
                                           R"(\setclef16%)", R"(\kornewclefs)", R"(\xbar)"}))
        << kortest::joined(tex);
    EXPECT_TRUE(kortest::holds_block(tex, {"% Bar count 3", R"(\xbar)",
                                           R"(\NOTes\ql{''C}\ql D\ql E\ql F\en%)"}));
}

}  // namespace
