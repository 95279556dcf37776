// The bars of the score as they sound, with their notes: the bars still to be
// played (or still to change) are held in memory; those played once go to a
// scratch file, from which a repeat that returns to them reads them back in order.
// So a long score's memory does not grow with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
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
    int first_note = 0;         // its notes: SoundingBars::note(first_note .. first_note + note_count - 1)
    int note_count = 0;
    std::vector<Pause> pauses;
};

// The scratch file of played bars could not be written or read back whole.
struct ScratchFailure : std::runtime_error {
    ScratchFailure() : std::runtime_error("The MIDI scratch file could not be written or read back") {}
};

// Bars and notes by their index from the start of the piece. Each bar's notes
// follow the bar before's; a bar is added before its notes.
class SoundingBars {
public:
    SoundingBars();
    ~SoundingBars();
    SoundingBars(SoundingBars&&) noexcept;
    SoundingBars& operator=(SoundingBars&&) noexcept;

    std::size_t size() const { return first_held_ + held_.size(); }
    bool empty() const { return size() == 0; }
    void push_back(SoundingBar bar) { held_.push_back(std::move(bar)); }
    SoundingBar& back() { return held_.back(); }
    // A held bar, to change (std::out_of_range for one put away).
    SoundingBar& held(std::size_t i) { return held_.at(i - first_held_); }
    // Any bar not dropped: held, or read back. The reference holds until a bar
    // more than a few bars away is read back, or bars are put away.
    const SoundingBar& operator[](std::size_t i) const;

    std::size_t notes_size() const { return first_held_note_ + notes_.size(); }
    void push_note(const SoundingNote& n) { notes_.push_back(n); }
    SoundingNote& held_note(std::size_t i) { return notes_.at(i - first_held_note_); }   // of a held bar
    // A note of a held bar, or of a bar just read back.
    const SoundingNote& note(std::size_t i) const;

    // Puts the bars before `end` away into the scratch file, with their notes; the
    // bars before `needed` can never be played again: they are dropped. The last
    // bar stays held. Throws ScratchFailure when the file fails.
    void put_away(std::size_t end, std::size_t needed);

private:
    struct PutAway;
    std::deque<SoundingBar> held_;
    std::size_t first_held_ = 0;        // the index of held_.front()
    std::deque<SoundingNote> notes_;    // the held bars' notes
    std::size_t first_held_note_ = 0;   // the index of notes_.front()
    std::unique_ptr<PutAway> put_;      // the bars before first_held_ that are still needed
};

}  // namespace korb::midi
