#include "second-pass/midi/smf_file.hpp"

#include <algorithm>
#include <initializer_list>

namespace korb::midi {

namespace {

char byte(int v) { return static_cast<char>(static_cast<unsigned char>(v & 0xff)); }

void put_variable(std::string& out, unsigned value) {
    char stack[5];
    int n = 0;
    stack[n++] = static_cast<char>(value & 0x7f);
    while ((value >>= 7) != 0 && n < 5) stack[n++] = static_cast<char>((value & 0x7f) | 0x80);
    while (n > 0) out += stack[--n];
}

void put_number(std::string& out, unsigned value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

TimedEvent event(int tick, int order, std::initializer_list<char> bytes) {
    TimedEvent e{tick, order, {}, 0};
    for (char b : bytes) e.bytes[static_cast<std::size_t>(e.size++)] = b;
    return e;
}

// A meta event with a short body (its length fits in one byte).
TimedEvent meta(int tick, int type, std::initializer_list<char> data) {
    TimedEvent e = event(tick, 0, {byte(0xff), byte(type), byte(static_cast<int>(data.size()))});
    for (char b : data) e.bytes[static_cast<std::size_t>(e.size++)] = b;
    return e;
}

int clamp7(int v) { return std::clamp(v, 0, 127); }

void put_track(std::string& out, Track& track) {
    // At one tick: by kind, then by the second byte (the key of a note, the type of a meta event).
    std::sort(track.events.begin(), track.events.end(), [](const TimedEvent& a, const TimedEvent& b) {
        if (a.tick != b.tick) return a.tick < b.tick;
        if (a.order != b.order) return a.order < b.order;
        return static_cast<unsigned char>(a.bytes[1]) < static_cast<unsigned char>(b.bytes[1]);
    });
    std::string body;
    body.reserve(track.events.size() * 5 + track.name.size() + 16);
    if (!track.name.empty()) {
        body += std::string("\0\xff\x03", 3);
        put_variable(body, static_cast<unsigned>(track.name.size()));
        body += track.name;
    }
    int now = 0;
    for (const TimedEvent& e : track.events) {
        put_variable(body, static_cast<unsigned>(std::max(0, e.tick - now)));
        now = std::max(now, e.tick);
        body.append(e.bytes.data(), static_cast<std::size_t>(e.size));
    }
    put_variable(body, static_cast<unsigned>(std::max(0, track.end - now)));
    body += "\xff\x2f";
    body += '\0';
    out += "MTrk";
    put_number(out, static_cast<unsigned>(body.size()), 4);
    out += body;
}

}  // namespace

TimedEvent tempo_event(int tick, int quarters_per_minute) {
    const int micros = 60000000 / std::max(1, quarters_per_minute);
    return meta(tick, 0x51, {byte(micros >> 16), byte(micros >> 8), byte(micros)});
}

// The denominator is a power of two: a beat of a dotted value is written in its
// smallest plain note (6/8 stays 6/8; a beat of 3 sixteenths gives sixteenths).
TimedEvent time_signature(int tick, int count, int beat_units) {
    int unit = 64, power = 0;
    while (unit > 1 && beat_units % unit != 0) { unit /= 2; ++power; }
    const long long beats = static_cast<long long>(std::max(1, count)) * std::max(1, beat_units) / unit;
    return meta(tick, 0x58, {byte(static_cast<int>(std::min(beats, 255LL))), byte(power), byte(24), byte(8)});
}

TimedEvent key_signature(int tick, int key) {
    return meta(tick, 0x59, {byte(std::clamp(key, -7, 7)), byte(0)});
}

TimedEvent program_change(int channel, int program) {
    return event(0, 1, {byte(0xc0 | channel), byte(clamp7(program))});
}

TimedEvent note_on(int tick, int channel, int key, int velocity) {
    return event(tick, 3, {byte(0x90 | channel), byte(clamp7(key)), byte(std::clamp(velocity, 1, 127))});
}

TimedEvent note_off(int tick, int channel, int key) {
    return event(tick, 2, {byte(0x80 | channel), byte(clamp7(key)), byte(64)});
}

std::string smf_bytes(std::vector<Track> tracks, int division) {
    std::string out = "MThd";
    put_number(out, 6, 4);
    put_number(out, 1, 2);
    put_number(out, static_cast<unsigned>(tracks.size()), 2);
    put_number(out, static_cast<unsigned>(division), 2);
    for (Track& t : tracks) put_track(out, t);
    return out;
}

}  // namespace korb::midi
