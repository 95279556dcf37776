#include "second-pass/notation/pitch_text.hpp"

#include "common/console.hpp"

namespace korb {

char upper_case(char letter) {
    if (letter < 'a' || letter > 'g')
        kor::plain_stop(std::string(" Warning, upcaseq was called with improper argument: ") + letter);
    return static_cast<char>(letter - 'a' + 'A');
}

namespace {

// The pitch text appended to text; a bare letter after a blank when `blank`.
void append_pitch(std::string& text, int lev, int ncmid, int& octave, bool blank) {
    char letter = static_cast<char>('a' + ((lev + 1) % 7 + 7) % 7);
    int noteoct = (lev + 1) / 7 - 4;
    if (ncmid == 23) letter = upper_case(letter);
    if (noteoct == octave) {
        if (blank) text += ' ';
        text += letter;
        return;
    }
    const int d = noteoct - octave;
    octave = noteoct;
    text += '{';
    text.append(static_cast<std::size_t>(d > 0 ? d : -d), d > 0 ? '\'' : '`');
    text += letter;
    text += '}';
}

}  // namespace

std::string pitch_text(int lev, int ncmid, int& octave) {
    std::string text;
    append_pitch(text, lev, ncmid, octave, false);
    return text;
}

std::string blank_prefixed(const std::string& pitch) {
    return pitch.size() == 1 ? " " + pitch : pitch;
}

std::string note_pitch(int lev, int ncmid, int& octave) {
    std::string text;
    append_pitch(text, lev, ncmid, octave, true);
    return text;
}

}  // namespace korb
