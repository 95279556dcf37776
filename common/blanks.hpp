// Trailing blanks: the input keeps lines and fields padded with them, the
// result never writes them.
#pragma once

#include <string>
#include <string_view>

namespace kor {

// The text without its trailing blanks (empty when it is all blanks).
inline std::string_view without_trailing_blanks(std::string_view text) {
    const std::size_t end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// The same, as a string of its own.
inline std::string trimmed(std::string_view text) { return std::string(without_trailing_blanks(text)); }

}  // namespace kor
