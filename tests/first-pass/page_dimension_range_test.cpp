// Page sizes far beyond any paper: korb could not print them, so kora refuses
// them at the symbol, without tripping over an integer conversion on the way,
// and leaves no layout behind.
#include <gtest/gtest.h>

#include <string>

#include "support/test_dirs.hpp"

namespace {

TEST(PageDimensionRange, HugeSizesAreRefusedAtTheSymbol) {
    struct Case { const char* symbol; const char* message; };
    const Case cases[] = {
        {"l66666666665", "Line width must be from 1 to 999 points"},
        {"h9999999999i", "Page height must be from 1 to 1000000000 points"},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        kortest::write_file("big.kor", std::string("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\n") +
                                           c.symbol + " c44 d e f /\n");
        const auto run = kortest::run_program(KORA_EXE, "", "big\n");
        EXPECT_EQ(run.status, 1) << c.symbol << run.output;
        EXPECT_NE(run.output.find(std::string("ERROR in line 5, bar 1: ") + c.message + "\nv\n"), std::string::npos)
            << c.symbol << run.output;
        EXPECT_FALSE(kortest::file_exists("kortex.dat")) << c.symbol;
    }
}

}  // namespace
