// Listening to one input block: its note records become sounding bars of the
// MIDI score, with pitches, ties, chords, grace notes, dynamics and fermatas.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "second-pass/midi/midi_score.hpp"
#include "second-pass/state/note_records.hpp"
#include "second-pass/state/slur_state.hpp"

namespace korb::midi {

// What the block's records do not say about the score around them.
struct BlockContext {
    int staves = 1;                              // nv
    std::array<int, 8> staff_instrument{};       // header instrument (1..) of each staff
    std::vector<std::string> instrument_names;   // the header's instruments, [0] is instrument 1
    int key = 0;                                 // key signature in force when the piece starts
    int new_key = 0;                             // key after a change marked in this block
    int first_bar_units = 64;                    // the block's first bar (a pickup), in 64ths
    int bar_units = 64;                          // its other bars
    int meter_count = 4;                         // time signature: beats
    int beat_units = 16;                         // and the beat in 64ths
    bool repeat_at_end = false;                  // the block ends with a right repeat
};

// Hears the blocks one after the other, into one score; keeps its working lists
// from block to block.
class BlockListener {
public:
    BlockListener();
    ~BlockListener();
    BlockListener(const BlockListener&) = delete;
    BlockListener& operator=(const BlockListener&) = delete;

    // Adds the block's bars to the score. Call after the block is read and before its
    // bars are engraved (the engraving moves each bar to the front of the note tables).
    void hear(MidiScore& score, const NoteRecords& nr, const SlurState& slurs, const BlockContext& ctx);

private:
    struct Lists;
    std::unique_ptr<Lists> lists_;
};

}  // namespace korb::midi
