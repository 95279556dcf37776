// Page sizes far beyond any paper: the whole points are kept as a real, and the
// run goes on to a layout rather than tripping over an integer conversion.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/test_dirs.hpp"

namespace {

// The line width and page height of record 5 of "kortex.dat".
void page_size(const std::string& dat, float& width, float& height) {
    std::istringstream in(dat);
    std::string line;
    for (int i = 0; i < 5; ++i) std::getline(in, line);
    std::istringstream record(line);
    int npages = 0;
    record >> npages >> width >> height;
}

TEST(PageDimensionRange, HugeSizesAreKeptWhole) {
    struct Case { const char* symbol; float width; float height; };
    const Case cases[] = {
        {"l66666666665", 66666666665.5f, 740.0f},
        {"h9999999999i", 524.0f, 9999999999.0f * 72.0f + 0.5f},
    };
    for (const auto& c : cases) {
        kortest::ScratchDir dir;
        kortest::write_file("big.kor", std::string("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\n") +
                                           c.symbol + " c44 d e f /\n");
        const auto run = kortest::run_program(KORA_EXE, "", "big\n");
        ASSERT_EQ(run.status, 0) << c.symbol << run.output;
        float width = 0, height = 0;
        page_size(kortest::read_file("kortex.dat"), width, height);
        EXPECT_FLOAT_EQ(width, c.width) << c.symbol;
        EXPECT_FLOAT_EQ(height, c.height) << c.symbol;
    }
}

}  // namespace
