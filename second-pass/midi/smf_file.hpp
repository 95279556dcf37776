// A Standard MIDI File, format 1: tracks of timed events written as the bytes of
// the file (big-endian lengths, variable-length delta times).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "common/scratch_file.hpp"

namespace korb::midi {

// One track's bytes, its events given in time order.
class TrackBytes {
public:
    explicit TrackBytes(std::string_view name);   // "" for a track without a name

    void tempo(int tick, int quarters_per_minute);
    void time_signature(int tick, int count, int beat_units);   // beat in 64ths
    void key_signature(int tick, int key);
    void program_change(int tick, int channel, int program);
    void note_on(int tick, int channel, int key, int velocity);
    void note_off(int tick, int channel, int key);
    void end(int tick);                           // the end-of-track event, last

    std::size_t size() const { return full_.size() + body_.size(); }   // bytes of the body
    // Copies the body to out; false when the scratch file did not give it back whole.
    bool put_body(std::ostream& out);

private:
    void delta(int tick);
    void meta(int tick, int type, std::string_view data);

    // A long track grows piece by piece; the full pieces wait in a scratch file,
    // so that a track's memory does not grow with the score.
    static constexpr std::size_t piece_size = 64 * 1024;
    kor::ScratchFile full_;   // the pieces filled so far
    std::string body_;        // the piece being filled
    int now_ = 0;
};

// The file's header chunk, then each track's chunk.
void put_header(std::ostream& out, int tracks, int division);
// False when the track's bytes did not come back whole from its scratch file.
bool put_track(std::ostream& out, TrackBytes& track);

}  // namespace korb::midi
