// Small pieces of beam TeX shared by the beam writers.
#pragma once

#include <string>

namespace korb {

struct KorbState;

// The digit that names a beam: its voice number.
inline char voice_digit(int ivx) { return static_cast<char>('0' + ivx); }

inline char invert_dir(char dir) { return dir == 'u' ? 'l' : 'u'; }

// A beam-line macro: backslash, letter, k times "b", direction, beam digit ("\tbbu1").
std::string beam_line(char letter, int k, char dir, char digit);

// An integer in as many columns as it needs, for messages.
std::string number_text(int v);

// A number of two decimals as the xtuplet marks write it: "0.50", "1.25", "12.00".
std::string xtuplet_field(float v);

// "\qb" + dot text + beam digit + pitch text of beamed note ip of voice ivx,
// appended to text or as a text of its own.
void append_beamed_note(std::string& text, KorbState& st, int iv, int ivx, int ip, char digit);
std::string beamed_note_text(KorbState& st, int iv, int ivx, int ip, char digit);

// The xtuplet number (and at a beam start, for an unbeamed xtuplet, its bracket)
// for the xtuplet whose first note f belongs to beam ib, appended to text.
// True when a bracket was written: the beam then has no beam macro at all.
bool write_xtuplet_mark(KorbState& st, int iv, int ivx, int ib, int f, bool atstart, std::string& text);

}  // namespace korb
