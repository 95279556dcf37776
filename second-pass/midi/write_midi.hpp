// The MIDI score played out: repeats in playing order, fermatas as pauses, the
// conductor track and one track per instrument, as the bytes of a .mid file.
#pragma once

#include <iosfwd>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

void put_midi_file(std::ostream& out, const MidiScore& score);

}  // namespace korb::midi
