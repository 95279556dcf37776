// How counts given as numbers in the input become integers.
#pragma once

namespace kor {

// A count read as a real: the integer part of (value + 0.1), so 3.9999 is 4.
inline int intof(float value) { return static_cast<int>(value + 0.1f); }

// The nearest integer, halves away from zero, as the key signature and the
// beam levels and slopes are rounded: value + 0.5001 (or - 0.5001) truncated.
// Values beyond a billion are held there, so no conversion overflows.
inline int nearest(float value) {
    if (value > 1.0e9f) value = 1.0e9f;
    if (value < -1.0e9f) value = -1.0e9f;
    return static_cast<int>(value < 0 ? value - 0.5001f : value + 0.5001f);
}

}  // namespace kor
