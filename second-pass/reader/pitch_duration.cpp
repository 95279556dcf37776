#include "second-pass/reader/pitch_duration.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/durations.hpp"

namespace korb {
namespace {

int positive_mod(int a, int m) {
    const int r = a % m;
    return r < 0 ? r + m : r;
}

}  // namespace

int pitch_level(char letter, int octave, int transpose) {
    // Subtracting 92 puts c at 0 and b at 6, so octaves turn over at c.
    return positive_mod(static_cast<unsigned char>(letter) - 92, 7) + 7 * octave + transpose + 1;
}

int nearest_level(char letter, int prevlev, int transpose) {
    // The letter's level in octave 10 less prevlev, plus 3, taken mod 7: the
    // letter's own mod 7 and the octave's 70 fall out of the sum.
    const int d = positive_mod(static_cast<unsigned char>(letter) - 92 + transpose + 1 - prevlev + 3, 7);
    return prevlev + d - 3;
}

int duration_of(char digit, char dot) {
    int units = kor::units_of_code(digit);
    if (units == 0) kor::plain_stop("You entered an invalid note value");
    return dot == 'd' ? kor::dotted(units) : units;
}

int denominator_units(int den) {
    if (den == 16) return kor::dur16;
    if (den < 0 || den > 9) return 0;
    return kor::units_of_code(static_cast<char>('0' + den));
}

char power_digit(int units) {
    static const char digits[] = "63184209";
    // The 0.1 keeps exact powers from truncating one too low; 48 gives 5, digit "2".
    int v = static_cast<int>(std::log(static_cast<float>(units) + 0.1f) / 0.69315f);
    if (v < 0) v = 0;
    if (v > 7) v = 7;
    return digits[v];
}

}  // namespace korb
