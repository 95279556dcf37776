#include "second-pass/notation/pitch_text.hpp"

#include "common/console.hpp"

namespace korb {

char upper_case(char letter) {
    if (letter < 'a' || letter > 'g')
        kor::plain_stop(std::string(" Warning, upcaseq was called with improper argument: ") + letter);
    return static_cast<char>(letter - 'a' + 'A');
}

std::string pitch_text(int lev, int ncmid, int& octave) {
    char letter = static_cast<char>('a' + ((lev + 1) % 7 + 7) % 7);
    int noteoct = (lev + 1) / 7 - 4;
    if (ncmid == 23) letter = upper_case(letter);
    if (noteoct == octave) return std::string(1, letter);
    int d = noteoct - octave;
    octave = noteoct;
    std::string text;
    text.reserve(static_cast<std::size_t>(d > 0 ? d : -d) + 3);
    text += '{';
    text.append(static_cast<std::size_t>(d > 0 ? d : -d), d > 0 ? '\'' : '`');
    text += letter;
    text += '}';
    return text;
}

std::string blank_prefixed(const std::string& pitch) {
    return pitch.size() == 1 ? " " + pitch : pitch;
}

std::string note_pitch(int lev, int ncmid, int& octave) {
    std::string pitch = pitch_text(lev, ncmid, octave);
    if (pitch.size() == 1) pitch.insert(pitch.begin(), ' ');
    return pitch;
}

}  // namespace korb
