// The driver's side of the MIDI output: each block's records go to the MIDI
// score after they are read, and the .mid file is written at the end of the run.
#pragma once

#include <string>

#include "second-pass/midi/hear_block.hpp"
#include "second-pass/midi/midi_score.hpp"

namespace korb {

struct KorbState;

class MidiFeed {
public:
    explicit MidiFeed(int tempo);

    // Hears the block just read, before its bars are engraved.
    void hear_block(const KorbState& st);

    // Writes <path><basename>.mid beside the TeX result, through a temporary
    // file renamed into place.
    void write(const std::string& tex_name) const;

private:
    midi::MidiScore score_;
    midi::BlockListener listener_;
};

// <path><basename>.mid, from the name of the TeX result.
std::string midi_result_name(const std::string& tex_name);

}  // namespace korb
