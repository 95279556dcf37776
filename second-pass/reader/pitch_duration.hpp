// Pitch levels of letters and octaves, relative octaves, and the durations of the
// note-length digits, as the second pass counts them.
#pragma once

namespace korb {

// Level of a pitch letter "a".."g" in octave o: c of octave 4 is 29 (plus the transposition).
int pitch_level(char letter, int octave, int transpose);

// The level of a letter written without an octave: the one within three steps of prevlev.
int nearest_level(char letter, int prevlev, int transpose);

// Units of a note-length digit, times 3/2 when dot is 'd'. Any other digit prints
// "You entered an invalid note value" and stops.
int duration_of(char digit, char dot);

// Units of a meter denominator: the note-length table, 16 for a sixteenth; 0 if none.
int denominator_units(int den);

// The digit of the largest power of two not above units ("6" for 1 ... "9" for 128).
char power_digit(int units);

}  // namespace korb
