// Whether a printed meter fits the fixed fields korb writes it in, so that the
// first pass can refuse one that would come out as asterisks.
#pragma once

namespace kor {

// A numerator n over a denominator d: n of 1 to 99 over 1 to 99; a "C"-style
// meter -1 to -9 over 1 to 9; n = 0 for the meter signs, d 1 to 7 (8 or more
// prints nothing); d = 0 prints no meter at all.
constexpr bool printable_meter(int n, int d) {
    if (d == 0) return true;
    if (n >= 1) return n <= 99 && d >= 1 && d <= 99;
    if (n < 0) return n >= -9 && d >= 1 && d <= 9;
    return d >= 1;
}

}  // namespace kor
