// A dot moved away from its note, as the user asked or, in the upper voice of
// a two-voice staff, automatically out of the way of the lower voice.
#pragma once
#include <string>

namespace korb {

struct KorbState;

// One dot-shift value: one decimal in the narrowest field (".5", "-2.0", ".0").
std::string dot_value(float value);

// "\makeatletter\def\C@Point#1#2{\KORpt{x}{y}d}\makeatother"; d is 1 for a double dot.
std::string dot_shift_text(float x, float y, int d);

// The automatic shift applies: the "Ad" option, two voices on the staff, its
// first voice, a dotted note whose level lies an even number of steps from the
// middle line.
bool auto_dot_shift(const KorbState& st, int iv, int ivx, int dur, int lev, int mid);

// The dot shifts of main note ip of voice ivx on staff iv (automatic, then the
// note's own), appended to the output line.
void write_dot_shifts(KorbState& st, int iv, int ivx, int ip);

}  // namespace korb
