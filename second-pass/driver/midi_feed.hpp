// The driver's side of the MIDI output: each block's records are copied after they
// are read and heard on a thread of their own, and the .mid file is written at the
// end of the run.
#pragma once

#include <string>

#include "second-pass/midi/listening_thread.hpp"

namespace korb {

struct KorbState;

class MidiFeed {
public:
    explicit MidiFeed(int tempo);

    // Hands the block just read to the listener, before its bars are engraved
    // (the engraving moves each bar to the front of the note tables).
    void hear_block(const KorbState& st);

    // After the last block: the file is built while the TeX result is finished.
    void end_of_score();

    // Writes <path><basename>.mid beside the TeX result, through a temporary
    // file renamed into place, once every block is heard.
    void write(const std::string& tex_name);

private:
    midi::BlockCopy& next_copy();
    midi::ListeningThread listening_;
    bool started_ = false;   // the first block has been handed over
};

// <path><basename>.mid, from the name of the TeX result.
std::string midi_result_name(const std::string& tex_name);

}  // namespace korb
