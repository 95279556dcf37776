// How counts given as numbers in the input become integers.
#pragma once

#include <string_view>

namespace kor {

// Largest count either pass takes from a number; larger ones are held there.
inline constexpr float largest_count = 1.0e9f;

// True when a number written as a count is no larger than any count can be.
inline bool fits_count(float value) { return value <= largest_count && value >= -largest_count; }

// Both passes refuse a header number beyond that with this text and the number.
inline constexpr std::string_view header_number_too_big = "Number in header is too big: ";

// A count read as a real: the integer part of (value + 0.1), so 3.9999 is 4.
// Values beyond a billion are held there, so no conversion overflows.
inline int intof(float value) {
    if (!(value <= largest_count)) value = largest_count;   // NaN too
    if (value < -largest_count) value = -largest_count;
    return static_cast<int>(value + 0.1f);
}

// The nearest integer, halves away from zero, as the key signature and the
// beam levels and slopes are rounded: value + 0.5001 (or - 0.5001) truncated.
// Values beyond a billion are held there, so no conversion overflows.
inline int nearest(float value) {
    if (!(value <= largest_count)) value = largest_count;   // NaN too
    if (value < -largest_count) value = -largest_count;
    return static_cast<int>(value < 0 ? value - 0.5001f : value + 0.5001f);
}

}  // namespace kor
