/*
 * Builds a track's bytes event by event and writes the header and track chunks of the file. Each
 * event method first calls delta, directly or through meta, to write the time since the event
 * before, then appends its own bytes to body_. Full pieces move to the scratch file, and put_body
 * sends them out ahead of the piece still in memory. The chunk's length precedes its body, so a
 * track must have all its events, end last, before put_track is called.
 */
#include "second-pass/midi/smf_file.hpp"

#include <algorithm>
#include <ostream>

namespace korb::midi {

namespace {

char byte(int v) { return static_cast<char>(static_cast<unsigned char>(v & 0xff)); }

// Seven bits go in each byte, the high group first, and every byte but the last has 0x80 set. The
// groups come out low first, hence the stack: 960 is 7 * 128 + 64 and becomes 0x87 0x40.
void put_variable(std::string& out, unsigned value) {
    char stack[5];
    int n = 0;
    stack[n++] = static_cast<char>(value & 0x7f);
    while ((value >>= 7) != 0 && n < 5) stack[n++] = static_cast<char>((value & 0x7f) | 0x80);
    while (n > 0) out += stack[--n];
}

void put_number(std::ostream& out, unsigned value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

void put_track_head(std::ostream& out, const TrackBytes& track) {
    out << "MTrk";
    put_number(out, static_cast<unsigned>(track.size()), 4);
}

int clamp7(int v) { return std::clamp(v, 0, 127); }

}  // namespace

TrackBytes::TrackBytes(std::string_view name) {
    if (!name.empty()) meta(0, 0x03, name);
}

bool TrackBytes::put_body(std::ostream& out) {
    const bool whole = full_.copy_to(out);
    out.write(body_.data(), static_cast<std::streamsize>(body_.size()));
    return whole;
}

// Every event starts with its delta time: a piece full up to the room of an event
// is put aside and the next begun.
void TrackBytes::delta(int tick) {
    // A time signature needs at most 5 bytes of delta time, 3 of head and 4 of data, 12 in all. A
    // long name just makes the string grow.
    constexpr std::size_t event_room = 16;
    if (body_.size() + event_room > piece_size) {
        full_.write(body_);
        body_.clear();
    }
    // An event earlier than the last one gets delta 0 and now_ stays put, so later events keep
    // their right times.
    put_variable(body_, static_cast<unsigned>(std::max(0, tick - now_)));
    now_ = std::max(now_, tick);
}

void TrackBytes::meta(int tick, int type, std::string_view data) {
    delta(tick);
    body_ += byte(0xff);
    body_ += byte(type);
    put_variable(body_, static_cast<unsigned>(data.size()));
    body_ += data;
}

void TrackBytes::tempo(int tick, int quarters_per_minute) {
    // The file stores microseconds per quarter note in three bytes: tempo 100 gives 600000, or 09
    // 27 c0.
    const int micros = 60000000 / std::max(1, quarters_per_minute);
    const char data[] = {byte(micros >> 16), byte(micros >> 8), byte(micros)};
    meta(tick, 0x51, {data, sizeof data});
}

// The denominator is a power of two: a beat of a dotted value is written in its
// smallest plain note (6/8 stays 6/8; a beat of 3 sixteenths gives sixteenths).
void TrackBytes::time_signature(int tick, int count, int beat_units) {
    int unit = 64, power = 0;
    // Halves the unit from a whole note (64) until it divides the beat. For two beats of 24, a
    // dotted quarter, it stops at 8 with power 3, and 2 * 24 / 8 gives 6/8.
    while (unit > 1 && beat_units % unit != 0) { unit /= 2; ++power; }
    const long long beats = static_cast<long long>(std::max(1, count)) * std::max(1, beat_units) / unit;
    const char data[] = {byte(static_cast<int>(std::min(beats, 255LL))), byte(power), byte(24), byte(8)};
    meta(tick, 0x58, {data, sizeof data});
}

void TrackBytes::key_signature(int tick, int key) {
    // Flats are stored as a two's complement byte, so -3 becomes 0xfd.
    const char data[] = {byte(std::clamp(key, -7, 7)), byte(0)};
    meta(tick, 0x59, {data, sizeof data});
}

void TrackBytes::program_change(int tick, int channel, int program) {
    delta(tick);
    // The channel fills the low four bits of the status byte, so it must lie in 0..15 or it would
    // change the kind of event.
    body_ += byte(0xc0 | channel);
    body_ += byte(clamp7(program));
}

void TrackBytes::note_on(int tick, int channel, int key, int velocity) {
    delta(tick);
    body_ += byte(0x90 | channel);
    body_ += byte(clamp7(key));
    // At least 1, since a note-on with velocity 0 counts as a note-off in MIDI.
    body_ += byte(std::clamp(velocity, 1, 127));
}

void TrackBytes::note_off(int tick, int channel, int key) {
    delta(tick);
    body_ += byte(0x80 | channel);
    body_ += byte(clamp7(key));
    body_ += byte(64);
}

void TrackBytes::end(int tick) { meta(tick, 0x2f, {}); }

void put_header(std::ostream& out, int tracks, int division) {
    out << "MThd";
    // The header's length: three numbers of two bytes each.
    put_number(out, 6, 4);
    put_number(out, 1, 2);
    put_number(out, static_cast<unsigned>(tracks), 2);
    put_number(out, static_cast<unsigned>(division), 2);
}

bool put_track(std::ostream& out, TrackBytes& track) {
    // The head goes out before the scratch file is read back, so on false it is already in the
    // stream.
    put_track_head(out, track);
    return track.put_body(out);
}

}  // namespace korb::midi
