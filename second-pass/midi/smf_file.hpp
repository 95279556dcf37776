// A Standard MIDI File, format 1: tracks of timed events written as the bytes of
// the file (big-endian lengths, variable-length delta times).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

    std::size_t size() const { return full_bytes_ + body_.size(); }   // bytes of the body
    // The body in pieces, the earlier ones full; moved out, the track is done with.
    std::vector<std::string> take_body();
    void put_body(std::ostream& out) const;

private:
    void delta(int tick);
    void meta(int tick, int type, std::string_view data);

    // A long track grows piece by piece, never copied as it grows.
    static constexpr std::size_t piece_size = 64 * 1024;
    std::vector<std::string> full_;   // the pieces filled so far
    std::size_t full_bytes_ = 0;
    std::string body_;                // the piece being filled
    int now_ = 0;
};

// The file's header chunk, then each track's chunk.
void put_header(std::ostream& out, int tracks, int division);
void put_track(std::ostream& out, const TrackBytes& track);
// The chunk of a finished track as pieces of the file: its head, then its body,
// moved out of the track rather than copied.
void take_track(TrackBytes& track, std::vector<std::string>& pieces);

}  // namespace korb::midi
