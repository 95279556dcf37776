// A Standard MIDI File, format 1: tracks of timed events written as the bytes of
// the file (big-endian lengths, variable-length delta times).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace korb::midi {

// One event of a track; the longest, a time signature, takes seven bytes.
struct TimedEvent {
    int tick = 0;
    int order = 0;                      // at one tick: meta 0, program 1, note off 2, note on 3
    std::array<char, 7> bytes{};        // the event without its delta time
    int size = 0;
};

struct Track {
    std::string name;                   // written first, "" for none
    std::vector<TimedEvent> events;     // in any order; sorted when written
    int end = 0;                        // tick of the end-of-track event
};

TimedEvent tempo_event(int tick, int quarters_per_minute);
TimedEvent time_signature(int tick, int count, int beat_units);   // beat in 64ths
TimedEvent key_signature(int tick, int key);
TimedEvent program_change(int channel, int program);
TimedEvent note_on(int tick, int channel, int key, int velocity);
TimedEvent note_off(int tick, int channel, int key);

// The whole file.
std::string smf_bytes(std::vector<Track> tracks, int division);

}  // namespace korb::midi
