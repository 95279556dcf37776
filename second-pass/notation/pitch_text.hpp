// A pitch level as TeX letter and octave marks, relative to the octave last
// written in the voice; upper-case letters on staves whose middle line is 23.
#pragma once
#include <string>

namespace korb {

// `notefq`: the pitch text of level lev on a staff with middle line ncmid.
// The letter alone when its octave equals octave (the octave state), else
// "{" + one "'" per octave up or one "`" per octave down + letter + "}";
// the octave state then becomes the letter's octave.
std::string pitch_text(int lev, int ncmid, int& octave);

// A one-character pitch text gets a blank before it, so that the letter never
// runs into the name of the macro before it: "c" -> " c".
std::string blank_prefixed(const std::string& pitch);

// notefq followed by blank_prefixed, the form every note macro takes.
std::string note_pitch(int lev, int ncmid, int& octave);

// `upcaseq`: a lower-case pitch letter "a" to "g" in upper case; any other character
// prints " Warning, upcaseq was called with improper argument: " and stops.
char upper_case(char letter);

// The octave state at a voice's first note of a segment: 0, or -2 on a staff
// whose middle line is 23.
inline int octave_reset(int ncmid) { return ncmid == 23 ? -2 : 0; }

}  // namespace korb
