// The music as it sounds, bar by bar in written order, gathered block by block
// while korb reads the score; each bar is played out, repeats and all, once nothing
// later can change it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "second-pass/midi/sounding_bars.hpp"

namespace korb::midi {

struct Instrument {
    std::string name;
    int program = 0;     // General MIDI program, 0 = piano
    int channel = 0;     // 0..15, never 9 (percussion)
};

// Where a tie started: the note it lengthens.
struct OpenTie {
    bool open = false;
    int bar = 0;         // index into bars
    int note = 0;        // index into the notes of bars
};

struct MidiScore {
    int tempo = default_tempo;
    std::vector<Instrument> instruments;        // track k is instruments[k - 1]
    SoundingBars bars;   // and their notes
    // Carried from block to block, per staff (1..7) and staff voice (1, 2):
    std::array<int, 8> velocity{};               // the last dynamic of the staff
    std::array<std::array<OpenTie, 3>, 8> ties{};
    MidiScore() { velocity.fill(default_velocity); }
    int key = 0;                 // key signature in force
    bool started = false;        // the first block has been heard
};

}  // namespace korb::midi
