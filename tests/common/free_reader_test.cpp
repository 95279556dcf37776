#include "common/free_reader.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>

namespace {

float read_one(const std::string& word, bool& ok) {
    std::istringstream in(word);
    kor::FreeReader reader(in);
    float value = 0.0f;
    ok = reader.next_real(value);
    return value;
}

// Every number reads to the float strtof makes of it, bit for bit (the sign of
// a zero included); what strtof does not take whole is no number.
void expect_as_strtof(const std::string& word) {
    char* end = nullptr;
    const float want = std::strtof(word.c_str(), &end);
    const bool want_ok = end != word.c_str() && *end == '\0';
    bool ok = false;
    const float got = read_one(word, ok);
    EXPECT_EQ(ok, want_ok) << word;
    if (ok && want_ok) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(want)) << word;
    }
}

TEST(FreeReader, NumbersReadAsStrtofReadsThem) {
    const char* words[] = {
        "0", "-0", "12", "16777215", "16777216", "16777217", "123456789", "1.6340426", "2.2325583",
        "10.214119", "524.0", "1.00000", "0.25000", "-4.428E+01", "1.01482E+01", "9.000E-01",
        "0.000E+00", "-0.000E+00", "1e10", "1e-10", "3e11", "7e-12", ".5", "-.5", "5.", "+1",
        "1e", "1E+", "-", ".", "e5", "1.2.3", "12a", "1e100", "1e-100", "0.1", "0.3", "16777.215",
        "9999999.5", "0000000000000012", "1.0000000000000", "inf", "nan",
    };
    for (const char* w : words) expect_as_strtof(w);
}

TEST(FreeReader, WrittenLayoutFieldsReadAsStrtofReadsThem) {
    std::mt19937 random(19);
    std::uniform_real_distribution<float> spread(-1.0e4f, 1.0e4f);
    char text[32];
    for (int i = 0; i < 20000; ++i) {
        const float x = spread(random);
        for (const char* format : {"%.3E", "%.5E", "%.7g", "%.8g", "%.5f", "%.9g"}) {
            std::snprintf(text, sizeof text, format, static_cast<double>(x));
            expect_as_strtof(text);
        }
    }
}

// Up to eight digits with the point anywhere in them or before them, down to
// ten places: the short way reads every scale as strtof does.
TEST(FreeReader, EveryPointPlaceReadsAsStrtof) {
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> digits(0, (1u << 24) - 1);
    for (int places = 1; places <= 10; ++places) {
        for (int i = 0; i < 5000; ++i) {
            std::string text = std::to_string(digits(random));
            if (static_cast<int>(text.size()) < places) text.insert(0, places - text.size(), '0');
            text.insert(text.size() - static_cast<std::size_t>(places), 1, '.');
            expect_as_strtof(text.c_str());
        }
    }
}

// The reader takes the text a piece at a time: words that cross from one piece
// into the next read whole, and lines and the end are seen as std::getline and
// std::ws see them.
TEST(FreeReader, WordsAcrossPiecesLinesAndTheEnd) {
    for (std::size_t pad = 65530; pad <= 65540; ++pad) {
        std::string text = "name  \n" + std::string(pad, ' ') + "1.6340426 -4.428E+01,12\n  7 \r\n\t ";
        std::istringstream in(text);
        kor::FreeReader reader(in);
        std::string line;
        ASSERT_TRUE(reader.whole_line(line));
        EXPECT_EQ(line, "name  ");
        float a = 0.0f, b = 0.0f;
        int c = 0, d = 0;
        ASSERT_TRUE(reader.next_real(a) && reader.next_real(b) && reader.next_int(c) && reader.next_int(d)) << pad;
        EXPECT_EQ(a, 1.6340426f);
        EXPECT_EQ(b, -44.28f);
        EXPECT_EQ(c, 12);
        EXPECT_EQ(d, 7);
        EXPECT_TRUE(reader.at_end());
        EXPECT_FALSE(reader.next_real(a));
        EXPECT_FALSE(reader.whole_line(line));
    }
    std::istringstream more("1\n x\n \n y");
    kor::FreeReader reader(more);
    int one = 0;
    ASSERT_TRUE(reader.next_int(one));
    std::string rest;
    ASSERT_TRUE(reader.whole_line(rest));   // the line end after "1" was left unread
    EXPECT_EQ(rest, "");
    ASSERT_TRUE(reader.whole_line(rest));
    EXPECT_EQ(rest, " x");
    EXPECT_FALSE(reader.at_end());          // the blanks before "y" are passed over
    ASSERT_TRUE(reader.whole_line(rest));
    EXPECT_EQ(rest, "y");
}

}  // namespace
