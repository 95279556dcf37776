// The music as it sounds, bar by bar in written order, gathered block by block
// while korb reads the score; each bar is played out, repeats and all, once nothing
// later can change it.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace korb::midi {

constexpr int ticks_per_quarter = 960;   // the division: exact for triplets, quintuplets ...
constexpr int ticks_per_unit = ticks_per_quarter / 16;   // a 64th note
constexpr int default_velocity = 80;     // mf
constexpr int default_tempo = 100;       // quarter notes per minute

// One sounding note. Times are in ticks from the start of its bar as written
// (before fermatas stretch the bar); a tie may carry its end into later bars.
// Small fields, 12 bytes: a long score holds many of them.
struct SoundingNote {
    int start = 0;
    int length = 0;
    std::uint16_t track = 0;               // 1.. (track 0 is the conductor)
    std::uint8_t key : 7 = 60;             // MIDI key, middle C 60
    bool held : 1 = false;   // under a fermata: it sounds through the pause after it
    std::uint8_t velocity = default_velocity;
};

// A fermata's pause: the music waits `extra` ticks at tick `at` of the bar.
struct Pause {
    int at = 0;
    int extra = 0;
};

struct KeyChange {
    int at = 0;          // tick in the bar
    int key = 0;         // sharps, negative for flats
};

struct SoundingBar {
    int written_start = 0;      // ticks from the start of the piece, repeats not played out
    int length = 0;             // ticks as written (a multibar rest: all its bars)
    int meter_count = 4;        // the time signature: count of beats
    int beat_units = 16;        // and the beat in 64ths
    int key = 0;                // key signature at the start of the bar
    std::vector<KeyChange> key_changes;   // later in the bar
    bool left_repeat = false;   // a repeated section starts with this bar
    bool right_repeat = false;  // a repeated section ends with this bar
    bool volta_start = false;   // an ending starts with this bar
    bool volta_end = false;     // the ending open before ends before this bar
    std::string volta_text;     // the ending's text ("1", "2", "1.2" ...)
    int first_note = 0;         // its notes: MidiScore::notes[first_note .. first_note + note_count - 1]
    int note_count = 0;
    std::vector<Pause> pauses;
};

// The bars of the score, in blocks of storage, so that a long score's bars are never
// moved (nor the listener held up) as they grow.
using SoundingBars = std::deque<SoundingBar>;

struct Instrument {
    std::string name;
    int program = 0;     // General MIDI program, 0 = piano
    int channel = 0;     // 0..15, never 9 (percussion)
};

// Where a tie started: the note it lengthens.
struct OpenTie {
    bool open = false;
    int bar = 0;         // index into bars
    int note = 0;        // index into MidiScore::notes
};

struct MidiScore {
    int tempo = default_tempo;
    std::vector<Instrument> instruments;        // track k is instruments[k - 1]
    SoundingBars bars;
    // Bar by bar, each bar's notes together; in blocks of storage, so that a long
    // score's notes are never moved as they grow.
    std::deque<SoundingNote> notes;
    // Carried from block to block, per staff (1..7) and staff voice (1, 2):
    std::array<int, 8> velocity{};               // the last dynamic of the staff
    std::array<std::array<OpenTie, 3>, 8> ties{};
    MidiScore() { velocity.fill(default_velocity); }
    int key = 0;                 // key signature in force
    bool started = false;        // the first block has been heard
};

}  // namespace korb::midi
