// How counts given as numbers in the input become integers.
#pragma once

namespace kor {

// A count read as a real: the integer part of (value + 0.1), so 3.9999 is 4.
inline int intof(float value) { return static_cast<int>(value + 0.1f); }

// The key signature: the nearest integer, halves away from zero.
inline int nearest(float value) {
    return static_cast<int>(value < 0 ? value - 0.5f : value + 0.5f);
}

}  // namespace kor
