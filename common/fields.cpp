#include "common/fields.hpp"

#include <charconv>
#include <cstdio>

namespace kor {
namespace {

std::string stars(int w) { return std::string(w > 0 ? w : 0, '*'); }

std::string right_align(const std::string& text, int w) {
    if (static_cast<int>(text.size()) > w) return stars(w);
    return std::string(w - text.size(), ' ') + text;
}

// "0.50" -> ".50", "-0.50" -> "-.50"; anything else unchanged.
std::string drop_leading_zero(const std::string& text) {
    std::size_t at = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (text.size() > at + 1 && text[at] == '0' && text[at + 1] == '.')
        return text.substr(0, at) + text.substr(at + 1);
    return text;
}

}  // namespace

std::string iw(int value, int w) { return right_align(std::to_string(value), w); }

std::string iw_whole(int value, int w) {
    const std::string text = std::to_string(value);
    return static_cast<int>(text.size()) > w ? text : right_align(text, w);
}

std::string fw(float value, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(value));
    std::string text = buf;
    if (static_cast<int>(text.size()) > w) text = drop_leading_zero(text);
    return right_align(text, w);
}

std::string ew(float value, int w, int d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*E", d, static_cast<double>(value));
    return right_align(buf, w);
}

std::string free_int(int value) { return " " + std::to_string(value); }

std::string free_real(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    if (text.find('.') == std::string::npos) text += ".0";
    return " " + text;
}

}  // namespace kor
