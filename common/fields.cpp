#include "common/fields.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <system_error>

namespace kor {
namespace {

// "0.50" -> ".50", "-0.50" -> "-.50"; anything else unchanged.
std::string drop_leading_zero(const std::string& text) {
    std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() > at + 1 && text[at] == '0' && text[at + 1] == '.')
        return text.substr(0, at) + text.substr(at + 1);
    return text;
}

// The value with d decimals, as "%.*f" or "%.*e" print it, without their cost.
std::string printed(float value, std::chars_format format, int d) {
    char buf[80];
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), format, d);
    if (res.ec == std::errc{}) return std::string(buf, res.ptr);
    std::snprintf(buf, sizeof buf, format == std::chars_format::fixed ? "%.*f" : "%.*e", d,
                  static_cast<double>(value));
    return buf;
}

void append_stars(std::string& line, int w) { line.append(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// Adds w blank columns to the line for a field and returns the first; the
// field's text is then written into its right end.
char* blank_field(std::string& line, int w) {
    const std::size_t at = line.size();
    line.resize(at + static_cast<std::size_t>(w), ' ');
    return line.data() + at;
}

// The text right-aligned in w columns, or w asterisks when it needs more.
void append_right_aligned(std::string& line, std::string_view text, int w) {
    const int n = static_cast<int>(text.size());
    if (n > w) return append_stars(line, w);
    std::copy(text.begin(), text.end(), blank_field(line, w) + (w - n));
}

std::string right_align(std::string_view text, int w) {
    std::string field;
    append_right_aligned(field, text, w);
    return field;
}

// The digits of value right-aligned in w columns; when they need more, all of
// them (whole) or asterisks. Built in place: these fields come by the million.
void append_integer(std::string& line, int value, int w, bool whole) {
    char digits[16];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    const int n = static_cast<int>(res.ptr - digits);
    if (n > w && !whole) return append_stars(line, w);
    const int width = std::max(w, n);
    std::copy(digits, res.ptr, blank_field(line, width) + (width - n));
}

std::string integer_field(int value, int w, bool whole) {
    std::string text;
    append_integer(text, value, w, whole);
    return text;
}

// The powers of ten a double holds exactly.
constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The d + 1 significant digits of |value| rounded and its decimal exponent,
// from one scaling in double precision. The scaled value, below 10^9, is then
// within 2e-7 of the exact one, so the rounding is exact unless it lies within
// 1e-6 of a tie; there, for subnormals and the values that are no numbers,
// the answer is false and the caller leaves the work to to_chars.
bool scientific_digits(float value, int d, std::int64_t& digits, int& exponent) {
    if (d < 1 || d > 8) return false;
    if (value == 0.0f) {   // "0.000E+00"
        digits = 0;
        exponent = 0;
        return true;
    }
    const int biased = static_cast<int>((std::bit_cast<std::uint32_t>(value) >> 23) & 0xff);
    if (biased == 0 || biased == 0xff) return false;
    const double x = std::fabs(static_cast<double>(value));
    // x lies in [2^k, 2^(k+1)): its decimal exponent is floor(k log10 2) or one more.
    int e = ((biased - 127) * 78913) >> 18;
    if (e < d - 21 || e > d + 21) return false;   // 10^(d - e) and the next one exact in a double
    auto scale = [x, d](int exp10) {
        const int shift = d - exp10;
        return shift >= 0 ? x * powers[shift] : x / powers[-shift];
    };
    double scaled = scale(e);
    if (scaled >= powers[d + 1]) scaled = scale(++e);
    if (scaled < powers[d] || scaled >= powers[d + 1]) return false;
    const auto low = static_cast<std::int64_t>(scaled);
    const double fraction = scaled - static_cast<double>(low);
    if (std::fabs(fraction - 0.5) < 1e-6) return false;
    digits = low + (fraction > 0.5 ? 1 : 0);
    exponent = e;
    if (digits == static_cast<std::int64_t>(powers[d + 1])) {   // 9.9996 rounds up to 10.000
        digits /= 10;
        exponent += 1;
    }
    return true;
}

// "%.*e" of value in upper case ("-1.250E-03", "NAN") the slow way.
std::string scientific_text(float value, int d) {
    std::string text = printed(value, std::chars_format::scientific, d);
    for (char& c : text)   // "E+05", "NAN"; digits and signs stay
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string iw(int value, int w) { return integer_field(value, w, false); }

std::string iw_whole(int value, int w) { return integer_field(value, w, true); }

std::string fw(float value, int w, int d) {
    std::string text = printed(value, std::chars_format::fixed, d);
    if (static_cast<int>(text.size()) > w) text = drop_leading_zero(text);
    return right_align(text, w);
}

std::string fw_whole(float value, int w, int d) {
    const std::string text = fw(value, w, d);
    return text.find('*') == std::string::npos ? text : printed(value, std::chars_format::fixed, d);
}

std::string ew(float value, int w, int d) {
    std::string text;
    append_ew(text, value, w, d);
    return text;
}

void append_iw(std::string& line, int value, int w) { append_integer(line, value, w, false); }

void append_iw_whole(std::string& line, int value, int w) { append_integer(line, value, w, true); }

void append_ew(std::string& line, float value, int w, int d) {
    std::int64_t digits = 0;
    int exponent = 0;
    if (!scientific_digits(value, d, digits, exponent))
        return append_right_aligned(line, scientific_text(value, d), w);   // near a tie: the slow way
    const bool negative = std::signbit(value);
    const int n = (negative ? 1 : 0) + d + 6;   // sign, "d.", d decimals, "E+nn"
    if (n > w) return append_stars(line, w);
    char* at = blank_field(line, w) + (w - n);
    if (negative) *at++ = '-';
    char mantissa[12];   // d + 1 digits, zeros for a zero
    for (int i = d; i >= 0; --i, digits /= 10) mantissa[i] = static_cast<char>('0' + digits % 10);
    *at++ = mantissa[0];
    *at++ = '.';
    at = std::copy(mantissa + 1, mantissa + d + 1, at);
    *at++ = 'E';
    *at++ = exponent < 0 ? '-' : '+';
    const int magnitude = exponent < 0 ? -exponent : exponent;   // two digits: a float stays below 1e39
    *at++ = static_cast<char>('0' + magnitude / 10);
    *at = static_cast<char>('0' + magnitude % 10);
}

std::string free_int(int value) {
    char text[16] = {' '};
    const auto res = std::to_chars(text + 1, text + sizeof text, value);
    return std::string(text, res.ptr);
}

std::string free_real(float value) {
    char buf[64];
    // Without a precision, to_chars gives the fewest digits that read back to the same float; 2
    // comes out as "2" and gets its ".0" below.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return " " + text;
}

}  // namespace kor
