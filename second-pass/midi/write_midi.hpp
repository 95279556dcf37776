// The MIDI score played out: repeats in playing order, fermatas as pauses, the
// conductor track and one track per instrument, as the bytes of a .mid file.
#pragma once

#include <string>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

std::string midi_file_bytes(const MidiScore& score);

}  // namespace korb::midi
