#include "second-pass/midi/write_midi.hpp"

#include <algorithm>
#include <map>

#include "second-pass/midi/play_order.hpp"
#include "second-pass/midi/smf_file.hpp"

namespace korb::midi {

namespace {

// Tick t of a bar once its fermatas have stretched it; a pause at t itself counts
// when `through` is set (a note starting there, or a held note ending there).
int stretched(const SoundingBar& bar, int t, bool through) {
    int extra = 0;
    for (const Pause& p : bar.pauses)
        if (p.at < t || (through && p.at == t)) extra += p.extra;
    return t + extra;
}

int stretched_length(const SoundingBar& bar) { return stretched(bar, bar.length, true); }

struct Span {
    int on = 0;
    int off = 0;
    int velocity = 0;
};

// Where notes of one key overlap on a channel (a unison of two voices, a held note
// struck again), the earlier one stops as the later one starts, which keeps the longer end.
std::vector<Span> without_overlaps(std::vector<Span> spans) {
    std::stable_sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.on < b.on; });
    std::vector<Span> kept;
    for (Span s : spans) {
        if (!kept.empty() && kept.back().off > s.on) {
            s.off = std::max(s.off, kept.back().off);
            kept.back().off = s.on;
            if (kept.back().off <= kept.back().on) kept.pop_back();
        }
        if (s.off > s.on) kept.push_back(s);
    }
    return kept;
}

struct Played {
    std::vector<Track> tracks;
    std::vector<std::map<int, std::vector<Span>>> spans;   // per track: key -> its notes
    int end = 0;
};

void play_conductor(Track& conductor, const SoundingBar& bar, int at, int& meter, int& beat, int& key, bool first) {
    if (first || bar.meter_count != meter || bar.beat_units != beat) {
        meter = bar.meter_count;
        beat = bar.beat_units;
        conductor.events.push_back(time_signature(at, meter, beat));
    }
    if (first || bar.key != key) conductor.events.push_back(key_signature(at, key = bar.key));
    for (const KeyChange& k : bar.key_changes)
        if (k.key != key) conductor.events.push_back(key_signature(at + stretched(bar, k.at, true), key = k.key));
}

void play_notes(Played& p, const SoundingBar& bar, int at) {
    for (const SoundingNote& n : bar.notes) {
        if (n.track < 1 || n.track >= static_cast<int>(p.spans.size()) || n.length <= 0) continue;
        const int end = n.start + n.length;
        const int off = end <= bar.length ? at + stretched(bar, end, n.held)
                                          : at + stretched_length(bar) + (end - bar.length);
        p.spans[n.track][n.key].push_back({at + stretched(bar, n.start, true), off, n.velocity});
        p.end = std::max(p.end, off);
    }
}

Played play(const MidiScore& score) {
    Played p;
    p.tracks.resize(score.instruments.size() + 1);
    p.spans.resize(score.instruments.size() + 1);
    Track& conductor = p.tracks[0];
    conductor.events.push_back(tempo_event(0, score.tempo));
    int at = 0, meter = 0, beat = 0, key = 0;
    bool first = true;
    for (int b : play_order(score.bars)) {
        const SoundingBar& bar = score.bars[b];
        play_conductor(conductor, bar, at, meter, beat, key, first);
        play_notes(p, bar, at);
        at += stretched_length(bar);
        first = false;
    }
    p.end = std::max(p.end, at);
    return p;
}

}  // namespace

std::string midi_file_bytes(const MidiScore& score) {
    Played p = play(score);
    for (std::size_t t = 1; t < p.tracks.size(); ++t) {
        const Instrument& inst = score.instruments[t - 1];
        Track& track = p.tracks[t];
        track.name = inst.name;
        track.events.push_back(program_change(inst.channel, inst.program));
        std::size_t count = 0;
        for (const auto& [key, spans] : p.spans[t]) count += 2 * spans.size();
        track.events.reserve(count + 1);
        for (const auto& [key, spans] : p.spans[t]) {
            for (const Span& s : without_overlaps(spans)) {
                track.events.push_back(note_on(s.on, inst.channel, key, s.velocity));
                track.events.push_back(note_off(s.off, inst.channel, key));
            }
        }
    }
    for (Track& t : p.tracks) t.end = p.end;
    return smf_bytes(std::move(p.tracks), ticks_per_quarter);
}

}  // namespace korb::midi
