// The MIDI score played out: repeats in playing order, fermatas as pauses, the
// conductor track and one track per instrument, as the bytes of a .mid file.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "second-pass/midi/midi_score.hpp"

namespace korb::midi {

void put_midi_file(std::ostream& out, const MidiScore& score);

// The same, bar by bar while the score is still being heard: each bar is played out
// as soon as nothing later can change it or what is played before it.
class MidiWriter {
public:
    explicit MidiWriter(const MidiScore& score);   // once its instruments are known
    ~MidiWriter();
    MidiWriter(const MidiWriter&) = delete;
    MidiWriter& operator=(const MidiWriter&) = delete;

    // Plays the bars that are settled; complete: the score has all its bars.
    void play(const MidiScore& score, bool complete);
    // The bytes of the file in pieces, after play(score, true); the tracks are
    // moved into them, not copied.
    std::vector<std::string> take_file();

private:
    struct Tracks;
    std::unique_ptr<Tracks> tracks_;
};

}  // namespace korb::midi
