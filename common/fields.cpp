#include "common/fields.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace kor {
namespace {

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

std::string right_align(std::string text, int w) {
    if (static_cast<int>(text.size()) > w) return stars(w);
    text.insert(0, w - text.size(), ' ');
    return text;
}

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

// The digits of value right-aligned in w columns; when they need more, all of
// them (whole) or asterisks. Built in place: these fields come by the million.
std::string integer_field(int value, int w, bool whole) {
    char digits[16];
    const auto res = std::to_chars(digits, digits + sizeof digits, value);
    const int n = static_cast<int>(res.ptr - digits);
    if (n > w) return whole ? std::string(digits, res.ptr) : stars(w);
    std::string text(static_cast<std::size_t>(w), ' ');
    std::memcpy(text.data() + (w - n), digits, static_cast<std::size_t>(n));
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
    // The layout file's exponent fields repeat a few values (0, 1, the spacing
    // exponent) system after system: the last field written for each is kept.
    struct Kept {
        std::uint32_t bits = 0;
        int w = -1, d = -1;
        std::string text;
    };
    thread_local std::array<Kept, 16> kept;
    const auto bits = std::bit_cast<std::uint32_t>(value);
    Kept& k = kept[(bits ^ (bits >> 16) ^ static_cast<std::uint32_t>(w * 31 + d)) % kept.size()];
    if (k.bits == bits && k.w == w && k.d == d) return k.text;
    std::string text = printed(value, std::chars_format::scientific, d);
    for (char& c : text)   // "E+05", "NAN"; digits and signs stay
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    k = {bits, w, d, right_align(text, w)};
    return k.text;
}

std::string free_int(int value) {
    char text[16] = {' '};
    const auto res = std::to_chars(text + 1, text + sizeof text, value);
    return std::string(text, res.ptr);
}

std::string free_real(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return " " + text;
}

}  // namespace kor
