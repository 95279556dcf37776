// The MIDI score played out: repeats in playing order, fermatas as pauses, the
// conductor track and one track per instrument, as the bytes of a .mid file.
#pragma once

#include <iosfwd>
#include <memory>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

// False when a track's scratch file did not give its bytes back whole.
bool put_midi_file(std::ostream& out, MidiScore& score);

// The same, bar by bar while the score is still being heard: each bar is played out
// as soon as nothing later can change it or what is played before it.
class MidiWriter {
public:
    explicit MidiWriter(const MidiScore& score);   // once its instruments are known
    ~MidiWriter();
    MidiWriter(const MidiWriter&) = delete;
    MidiWriter& operator=(const MidiWriter&) = delete;

    // Plays the bars that are settled, and puts away the bars played; complete:
    // the score has all its bars.
    void play(MidiScore& score, bool complete);
    // Writes the file, after play(score, true). False when a track's scratch file
    // did not give its bytes back whole.
    bool write_file(std::ostream& out);

private:
    struct Tracks;
    std::unique_ptr<Tracks> tracks_;
};

}  // namespace korb::midi
