// A scratch file gives back what it was given: whole, or a part from anywhere,
// whether that part is still in memory or already in the file, and it starts
// again when told to forget.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/scratch_file.hpp"

namespace {

// Lines well past the part a scratch file holds in memory.
std::string long_text(kor::ScratchFile& file, int lines) {
    std::string expected;
    for (int i = 0; i < lines; ++i) {
        const std::string line = "\\notes line " + std::to_string(i);
        file.write_line(line);
        expected += line + "\n";
    }
    return expected;
}

TEST(ScratchFile, GivesBackAllItWasGiven) {
    kor::ScratchFile file;
    const std::string expected = long_text(file, 300000);
    std::ostringstream out;
    EXPECT_TRUE(file.copy_to(out));
    EXPECT_GT(expected.size(), std::size_t{1} << 20);
    EXPECT_EQ(out.str(), expected);
}

TEST(ScratchFile, ReadsBackAnyPartBetweenWrites) {
    kor::ScratchFile file;
    std::string expected = long_text(file, 20000);
    const std::size_t n = expected.size();
    struct Part { std::size_t at, size; };
    // From the file, across its end into memory, from memory, the last byte.
    const Part parts[] = {{0, 100}, {70000, 5000}, {n - 70000, 69000}, {n - 10, 10}, {n - 1, 1}};
    for (const Part& p : parts) {
        std::string got(p.size, '\0');
        ASSERT_TRUE(file.read(p.at, p.size, got.data())) << p.at;
        EXPECT_EQ(got, expected.substr(p.at, p.size)) << p.at;
        file.write("more");   // writing goes on at the end after each read
        expected += "more";
    }
    std::string beyond(2, '\0');
    EXPECT_FALSE(file.read(file.size() - 1, 2, beyond.data()));
    std::ostringstream out;
    EXPECT_TRUE(file.copy_to(out));
    EXPECT_EQ(out.str(), expected);
}

TEST(ScratchFile, ClearedFileStartsAgain) {
    kor::ScratchFile file;
    long_text(file, 20000);
    file.clear();
    EXPECT_EQ(file.size(), 0u);
    const std::string expected = long_text(file, 9000);
    std::ostringstream out;
    EXPECT_TRUE(file.copy_to(out));
    EXPECT_EQ(out.str(), expected);   // nothing of the bytes before
}

}  // namespace
