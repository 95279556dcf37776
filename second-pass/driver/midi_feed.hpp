// The driver's side of the MIDI output: each block's records go to the MIDI
// score after they are read, and the .mid file is written at the end of the run.
#pragma once

#include <string>

namespace korb {

struct KorbState;

// Hears the block just read, when the run makes a MIDI file.
void hear_block_for_midi(KorbState& st);

// <path><basename>.mid, from the name of the TeX result.
std::string midi_result_name(const std::string& tex_name);

// Writes the MIDI file (through a temporary file renamed into place), when asked for.
void write_midi_result(KorbState& st, const std::string& tex_name);

}  // namespace korb
