// A file that ends in the middle of a symbol, on a last line filled to its
// 128th column: the symbol cannot be finished, and the run ends with the
// end-of-input report instead of reading the line's last column for ever.
#include <gtest/gtest.h>

#include <string>

#include "support/test_dirs.hpp"

namespace {

TEST(InputEndInSymbol, SignsRunToTheLastColumn) {
    // Each last line is cut off after a sign in column 128, with no line end.
    const char* const starts[] = {"c4 ze", "c4d", "c4s", "c4 oT"};
    for (const char* start : starts) {
        kortest::ScratchDir dir;
        std::string last = start;
        last.resize(128, '+');
        kortest::write_file("cut.kor", "1 1 4 4 4 4 0 0 1 1 20 0\nFlute\nt\n./\nc44 d e f /\n" + last);
        const auto run = kortest::run_program(KORA_EXE, "cut", "");
        EXPECT_EQ(run.status, 1) << start << run.output;
        EXPECT_NE(run.output.find("Last non-blank character is \"+\", not \"/,%\"\n"), std::string::npos)
            << start << run.output;
        EXPECT_FALSE(kortest::file_exists("kortex.dat")) << start;
    }
}

}  // namespace
