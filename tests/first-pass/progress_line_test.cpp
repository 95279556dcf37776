#include "first-pass/bar_count.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"

namespace kora {
namespace {

struct Progress {
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect{typed, shown};
    kor::ProgressConsole console;
    BarCount bars;
    Progress() { bars.progress = &console; }
};

TEST(ProgressLine, BarNumbersWrapBeforeColumn74) {
    Progress p;
    for (int n = 1; n <= 13; ++n) print_bar_number(p.bars, n);
    kor::console().line("");
    // The first number starts a new line; 12 numbers fill the line to column 75
    // (70 + 2 is not past 74), and 13 would pass it.
    EXPECT_EQ(p.shown.str(),
              "\n  Bar1  Bar2  Bar3  Bar4  Bar5  Bar6  Bar7  Bar8  Bar9  Bar10  Bar11  Bar12\n"
              "  Bar13\n");
    EXPECT_EQ(p.bars.iprogcol, 7);
}

TEST(ProgressLine, MultibarRestHasALineOfItsOwn) {
    Progress p;
    for (int n = 1; n <= 4; ++n) print_bar_number(p.bars, n);
    print_multibar_rest(p.bars, 5, 8);
    print_bar_number(p.bars, 9);
    kor::console().line("");
    EXPECT_EQ(p.shown.str(), "\n  Bar1  Bar2  Bar3  Bar4\nMultibar rest, bars   5-   8\n  Bar9\n");
}

TEST(ProgressLine, PickupBarIsBarZero) {
    Progress p;
    print_bar_number(p.bars, 0);
    print_bar_number(p.bars, 1);
    print_bar_number(p.bars, 100);
    kor::console().line("");
    EXPECT_EQ(p.shown.str(), "\n  Bar0  Bar1  Bar100\n");
}

TEST(ProgressLine, MessagesAfterBarNumbersStandOnTheirOwnLine) {
    Progress p;
    print_bar_number(p.bars, 1);
    kor::console().line("Return code 1");   // ends the open line first
    kor::console().line("");                // a real empty line: no line is open
    print_bar_number(p.bars, 2);
    kor::console().line("");                // ends the open line only
    kor::console().line("ERROR");
    EXPECT_EQ(p.shown.str(), "\n  Bar1\nReturn code 1\n\n  Bar2\nERROR\n");
}

}  // namespace
}  // namespace kora
