// From the written pitch to the key that sounds: pitch level, key signature and
// accidentals as a player reads them.
#pragma once

namespace korb::midi {

// Semitones the key signature puts on the letter of a pitch level (+1 for F in G major).
int key_alteration(int key, int level);

// The MIDI key of a pitch level (c in octave 4, level 29, is middle C, 60) raised or
// lowered by alter semitones; kept in the keyboard's range by whole octaves.
int midi_key(int level, int alter);

}  // namespace korb::midi
