#include "common/fields.hpp"

#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "common/durations.hpp"
#include "common/numbers.hpp"

namespace kor {
namespace {

struct FixedCase { float value; int w, d; const char* text; };

TEST(Fields, FixedPointFields) {
    const FixedCase cases[] = {
        {0.5f, 3, 2, ".50"},        // no room for the leading zero
        {0.5f, 4, 2, "0.50"},
        {2.25f, 4, 2, "2.25"},
        {12.0f, 5, 2, "12.00"},
        {-1.2f, 5, 1, " -1.2"},
        {-0.5f, 4, 2, "-.50"},
        {0.0f, 4, 1, " 0.0"},
        {123.4f, 4, 1, "****"},     // does not fit
        {100.0f, 4, 1, "****"},     // a hard space of 100 points or more
        {6.0f, 10, 5, "   6.00000"},
        {7.6f, 10, 5, "   7.60000"},
    };
    for (const auto& c : cases) EXPECT_EQ(fw(c.value, c.w, c.d), c.text) << c.value;
}

TEST(Fields, IntegerAndExponentFields) {
    EXPECT_EQ(iw(5, 5), "    5");
    EXPECT_EQ(iw(-12, 3), "-12");
    EXPECT_EQ(iw(12345, 4), "****");
    EXPECT_EQ(iw_whole(5, 5), "    5");
    EXPECT_EQ(iw_whole(100002, 5), "100002");   // read back free-form: never asterisks
    EXPECT_EQ(fw_whole(9.94f, 3, 1), "9.9");
    EXPECT_EQ(fw_whole(0.5f, 2, 1), ".5");
    EXPECT_EQ(fw_whole(1234.56f, 4, 1), "1234.6");   // inside braces: never asterisks
    EXPECT_EQ(ew(12.3456f, 12, 5), " 1.23456E+01");
    EXPECT_EQ(ew(0.0f, 12, 3), "   0.000E+00");
    EXPECT_EQ(ew(-0.00125f, 12, 3), "  -1.250E-03");
}

TEST(Fields, ExponentFieldsRoundOnTheExactValue) {
    const FixedCase cases[] = {
        {1.0f, 12, 3, "   1.000E+00"},
        {9.9996f, 12, 3, "   1.000E+01"},     // the carry moves the exponent
        {1.0625f, 12, 3, "   1.062E+00"},     // an exact tie goes to the even digit
        {1.0627f, 12, 3, "   1.063E+00"},
        {-524.0f, 12, 5, "-5.24000E+02"},
        {3.0e38f, 12, 3, "   3.000E+38"},
        {1.0e-40f, 12, 3, "   1.000E-40"},    // below the normal floats
        {12.5f, 8, 3, "********"},            // does not fit
    };
    for (const auto& c : cases) EXPECT_EQ(ew(c.value, c.w, c.d), c.text) << c.value;
    std::string line = "x";
    append_iw(line, 42, 4);
    append_ew(line, 0.5f, 10, 2);
    append_iw_whole(line, 123456, 5);
    EXPECT_EQ(line, "x  42  5.00E-01123456");
}

TEST(Fields, FreeFormatReadsBack) {
    EXPECT_EQ(free_int(4), " 4");
    EXPECT_EQ(free_int(-3), " -3");
    EXPECT_EQ(free_real(524.0f), " 524.0");
    EXPECT_EQ(free_real(0.1f), " 0.1");
}

TEST(Numbers, CountsAndKey) {
    EXPECT_EQ(intof(3.95f), 4);
    // A count just short of a whole number is taken as whole, but 3.85 is already too far from 4
    // and is cut to 3.
    EXPECT_EQ(intof(3.85f), 3);
    EXPECT_EQ(nearest(-2.6f), -3);
    EXPECT_EQ(nearest(2.5f), 3);
    EXPECT_EQ(units_of_code('4'), 16);
    EXPECT_EQ(units_of_code('9'), 128);
    EXPECT_EQ(dotted(16), 24);
    // Two dots add a half and a quarter: 16 + 8 + 4 = 28.
    EXPECT_EQ(double_dotted(16), 28);
}

TEST(Bits, SetAndGetFields) {
    int word = 0;
    setbits(word, 7, 3, 100);
    EXPECT_EQ(getbits(word, 7, 3), 100);
    // The old value must be cleared first: merging 5 into 100 would leave 101.
    setbits(word, 7, 3, 5);
    EXPECT_EQ(getbits(word, 7, 3), 5);
    EXPECT_EQ(getbits(word << 2, 7, 5), 5);
    int spill = 0;
    setbits(spill, 7, 0, 128);   // too wide: warns and spills into bit 7
    // 128 is bit 7 alone, so the seven bits below it read as 0.
    EXPECT_EQ(getbits(spill, 7, 0), 0);
    EXPECT_TRUE(btest(spill, 7));
}

TEST(Bits, NamedFlagsAndFieldsTouchOnlyTheirBits) {
    constexpr Bit top{31};
    constexpr Bit low{0};
    constexpr Field middle{4, 6};
    int word = -1;                     // every bit set
    set(word, middle, 0);
    EXPECT_EQ(get(word, middle), 0);
    EXPECT_TRUE(has(word, low));
    EXPECT_TRUE(btest(word, 3));
    EXPECT_TRUE(btest(word, 10));
    clear(word, top);
    EXPECT_FALSE(has(word, top));
    EXPECT_LT(0, word);
    set(word, top);
    EXPECT_EQ(word, ~(0x3F << 4));

    constexpr Flags some = (Flags(middle) - Bit{5}) | low;
    EXPECT_EQ(only(-1, some), 0x3D1);  // bits 0, 4 and 6-9
    EXPECT_FALSE(has_any(0x20, some));
    EXPECT_TRUE(has_any(0x40, some));
    // A value cut to a field's width keeps its low bits, a negative one too.
    EXPECT_EQ(cut(middle, 0x47), 0x07);
    EXPECT_EQ(cut(middle, -4), 0x3C);
}

}  // namespace
}  // namespace kor
