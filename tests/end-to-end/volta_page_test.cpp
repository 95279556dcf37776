// A first ending that begins on the first bar of a new page keeps its bracket:
// the page break must not close the volta the same bar has just opened.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/whole_run.hpp"

namespace {

using kortest::joined;
using kortest::Lines;

int index_of(const Lines& lines, const std::string& line) {
    const auto at = std::find(lines.begin(), lines.end(), line);
    return at == lines.end() ? -1 : static_cast<int>(at - lines.begin());
}

TEST(VoltaAtAPageBreak, OpensOnTheNewPage) {
    const Lines tex = kortest::engrave(
        "1 1 4 4 4 4 0 0 2 2 20 0\nViolin\nt\n./\n"
        "Rl c44 d e f | g2 g /\n"
        "L2P2 V1 a4 g f e | d2 d Rr /\n"
        "Vx2 a4 g f e | c0 /\n");
    const int contpiece = static_cast<int>(
        std::find_if(tex.begin(), tex.end(), [](const std::string& l) { return l.ends_with("\\contpiece"); }) -
        tex.begin());
    const int first_ending = index_of(tex, "\\Setvolta1%");
    const int second_ending = index_of(tex, "\\Setvolta2%");
    ASSERT_LT(contpiece, static_cast<int>(tex.size())) << joined(tex);
    EXPECT_GT(first_ending, contpiece) << joined(tex);
    // The first ending closes where the second begins, not at the page break.
    const int close = index_of(tex, "\\endvolta");
    EXPECT_GT(close, first_ending) << joined(tex);
    EXPECT_LT(close, second_ending) << joined(tex);
    EXPECT_EQ(index_of(tex, "\\endvoltabox%"), -1) << joined(tex);
}

}  // namespace
