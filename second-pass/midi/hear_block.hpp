// Listening to one input block: its note records become sounding bars of the
// MIDI score, with pitches, ties, chords, grace notes, dynamics and fermatas.
#pragma once

#include <memory>

#include "second-pass/midi/block_copy.hpp"
#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

// Hears the blocks one after the other, into one score; keeps its working lists
// from block to block.
class BlockListener {
public:
    BlockListener();
    ~BlockListener();
    BlockListener(const BlockListener&) = delete;
    BlockListener& operator=(const BlockListener&) = delete;

    // Adds the block's bars to the score.
    void hear(MidiScore& score, const BlockCopy& block);

private:
    struct Lists;
    std::unique_ptr<Lists> lists_;
};

}  // namespace korb::midi
