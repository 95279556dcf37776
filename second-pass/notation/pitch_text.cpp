/*
 * Holds the pitch-text helpers for capital letters and for the blank before a bare letter.
 */
#include "second-pass/notation/pitch_text.hpp"

#include "common/console.hpp"

namespace korb {

char upper_case(char letter) {
    if (letter < 'a' || letter > 'g')
        kor::plain_stop(std::string(" Warning, upcaseq was called with improper argument: ") + letter);
    return static_cast<char>(letter - 'a' + 'A');
}

std::string blank_prefixed(const std::string& pitch) {
    return pitch.size() == 1 ? " " + pitch : pitch;
}

}  // namespace korb
