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

}  // namespace
