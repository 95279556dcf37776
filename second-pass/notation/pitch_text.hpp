// A pitch level as TeX letter and octave marks, relative to the octave last
// written in the voice; upper-case letters on staves whose middle line is 23.
#pragma once
#include <string>

namespace korb {

// `upcaseq`: a lower-case pitch letter "a" to "g" in upper case; any other character
// prints " Warning, upcaseq was called with improper argument: " and stops.
char upper_case(char letter);

// The pitch text of level lev appended to text (see pitch_text); when `blank`,
// a bare letter gets a blank before it (see note_pitch). Every note writes a
// pitch or two: inline.
// Letters count from a, so a and b open each octave; the octave is rounded down,
// also below level -1, where a division alone would round toward zero and print
// the note an octave too high.
inline void append_pitch(std::string& text, int lev, int ncmid, int& octave, bool blank) {
    const int steps = lev + 1;
    const int index = (steps % 7 + 7) % 7;
    char letter = static_cast<char>('a' + index);
    const int noteoct = (steps - index) / 7 - 4;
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

// `notefq`: the pitch text of level lev on a staff with middle line ncmid.
// The letter alone when its octave equals octave (the octave state), else
// "{" + one "'" per octave up or one "`" per octave down + letter + "}";
// the octave state then becomes the letter's octave.
inline std::string pitch_text(int lev, int ncmid, int& octave) {
    std::string text;
    append_pitch(text, lev, ncmid, octave, false);
    return text;
}

// A one-character pitch text gets a blank before it, so that the letter never
// runs into the name of the macro before it: "c" -> " c".
std::string blank_prefixed(const std::string& pitch);

// notefq followed by blank_prefixed, the form every note macro takes.
inline std::string note_pitch(int lev, int ncmid, int& octave) {
    std::string text;
    append_pitch(text, lev, ncmid, octave, true);
    return text;
}

// The octave state at a voice's first note of a segment: 0, or -2 on a staff
// whose middle line is 23.
inline int octave_reset(int ncmid) { return ncmid == 23 ? -2 : 0; }

}  // namespace korb
