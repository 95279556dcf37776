#include "second-pass/midi/write_midi.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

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

// A note as played: ticks from the start of the piece, repeats played out.
struct Played {
    int on = 0;
    int off = 0;
    int key = 0;
    int velocity = 0;
    int track = 0;
    int order = 0;   // its place in the bar's notes, which settles a unison at one tick
};

constexpr auto played_before = [](const Played& a, const Played& b) {
    if (a.on != b.on) return a.on < b.on;
    if (a.key != b.key) return a.key < b.key;
    return a.order < b.order;
};

// One instrument's track, its events put out in time order as the bars are played:
// at one tick the notes that stop (lower keys first), then those that start.
// Where notes of one key overlap on the channel (a unison of two voices, a held
// note struck again), the earlier one stops as the later one starts, and the
// later one keeps the longer end.
class TrackPlayer {
public:
    TrackPlayer(const Instrument& inst, std::size_t notes) : bytes_(inst.name), channel_(inst.channel) {
        bytes_.reserve(notes * bytes_per_note);
        bytes_.program_change(0, channel_, inst.program);
        off_.fill(silent);
    }

    // The notes come in the order of played_before.
    void start(const Played& n) {
        if (n.on != tick_) {
            put_group();
            tick_ = n.on;
        }
        int off = n.off;
        if (off_[n.key] > n.on) {
            off = std::max(off, off_[n.key]);
            stop_at(n.key, n.on);
        }
        if (!group_.empty() && group_.back().key == n.key) {   // struck twice at once: one note
            group_.back().off = std::max(group_.back().off, off);
            group_.back().velocity = n.velocity;
            return;
        }
        group_.push_back({n.on, off, n.key, n.velocity, n.track, n.order});
    }

    // Everything still sounding stops; the track ends at `end`, after the last stop.
    const TrackBytes& finish(int end) {
        put_group();
        put_stops_through(end);
        bytes_.end(end);
        return bytes_;
    }

private:
    static constexpr int silent = -1;
    static constexpr std::size_t bytes_per_note = 9;   // its start and stop, with their delta times
    using Stop = std::pair<int, int>;   // tick, key

    // The notes that stop up to tick_, then those that start at tick_.
    void put_group() {
        put_stops_through(tick_);
        for (const Played& n : group_) {
            bytes_.note_on(n.on, channel_, n.key, n.velocity);
            stop_at(n.key, n.off);
        }
        group_.clear();
    }

    void stop_at(int key, int tick) {
        off_[static_cast<std::size_t>(key)] = tick;
        stops_.push({tick, key});
    }

    void put_stops_through(int tick) {
        while (!stops_.empty() && stops_.top().first <= tick) {
            const auto [at, key] = stops_.top();
            stops_.pop();
            if (off_[static_cast<std::size_t>(key)] != at) continue;   // cut short, or stopped already
            bytes_.note_off(at, channel_, key);
            off_[static_cast<std::size_t>(key)] = silent;
        }
    }

    TrackBytes bytes_;
    int channel_;
    std::array<int, 128> off_{};   // tick where the sounding note of each key stops
    std::priority_queue<Stop, std::vector<Stop>, std::greater<Stop>> stops_;
    int tick_ = 0;                 // the start of the notes in group_
    std::vector<Played> group_;    // the notes that start at tick_, by key, not yet put out
};

// The time signature and key of the conductor track, as last written.
struct Conductor {
    TrackBytes bytes{""};
    int meter = 0;
    int beat = 0;
    int key = 0;
    bool first = true;

    void play(const SoundingBar& bar, int at) {
        if (first || bar.meter_count != meter || bar.beat_units != beat) {
            meter = bar.meter_count;
            beat = bar.beat_units;
            bytes.time_signature(at, meter, beat);
        }
        if (first || bar.key != key) bytes.key_signature(at, key = bar.key);
        for (const KeyChange& k : bar.key_changes)
            if (k.key != key) bytes.key_signature(at + stretched(bar, k.at, true), key = k.key);
        first = false;
    }
};

// The notes of a bar in the order of played_before, sorted by one number each
// (start, key and place packed) when the bar is not too full for the place.
class BarOrder {
public:
    void sort(std::vector<Played>& notes) {
        if (notes.size() >= places) {
            std::sort(notes.begin(), notes.end(), played_before);
            return;
        }
        keys_.clear();
        for (const Played& n : notes)
            keys_.push_back(static_cast<std::uint64_t>(n.on) << 32 | static_cast<std::uint64_t>(n.key) << 24 |
                            static_cast<std::uint64_t>(n.order));
        std::sort(keys_.begin(), keys_.end());
        sorted_.clear();
        for (std::uint64_t k : keys_) sorted_.push_back(notes[static_cast<std::size_t>(k & (places - 1))]);
        notes.swap(sorted_);
    }

private:
    static constexpr std::size_t places = std::size_t{1} << 24;   // below the key's byte
    std::vector<std::uint64_t> keys_;
    std::vector<Played> sorted_;
};

// The notes of a bar that starts at tick `at`, in the order they are played.
void play_notes(const MidiScore& score, const SoundingBar& bar, int at, int tracks, BarOrder& order,
                std::vector<Played>& notes, int& end) {
    notes.clear();
    for (int i = bar.first_note; i < bar.first_note + bar.note_count; ++i) {
        const SoundingNote& n = score.notes[static_cast<std::size_t>(i)];
        if (n.track < 1 || n.track > tracks || n.length <= 0) continue;
        const int stop = n.start + n.length;
        const int off = stop <= bar.length ? at + stretched(bar, stop, n.held)
                                           : at + stretched_length(bar) + (stop - bar.length);
        notes.push_back({at + stretched(bar, n.start, true), off, std::min<int>(n.key, 127), n.velocity, n.track,
                         static_cast<int>(notes.size())});
        end = std::max(end, off);
    }
    order.sort(notes);
}

}  // namespace

void put_midi_file(std::ostream& out, const MidiScore& score) {
    Conductor conductor;
    conductor.bytes.tempo(0, score.tempo);
    const int tracks = static_cast<int>(score.instruments.size());
    std::vector<std::size_t> notes_of_track(score.instruments.size() + 1, 0);
    for (const SoundingNote& n : score.notes)
        if (n.track >= 1 && n.track <= tracks) ++notes_of_track[n.track];
    std::vector<TrackPlayer> players;
    players.reserve(score.instruments.size());
    for (int t = 1; t <= tracks; ++t)
        players.emplace_back(score.instruments[static_cast<std::size_t>(t - 1)], notes_of_track[static_cast<std::size_t>(t)]);
    std::vector<Played> notes;
    BarOrder order;
    int at = 0, end = 0;
    for (int b : play_order(score.bars)) {
        const SoundingBar& bar = score.bars[static_cast<std::size_t>(b)];
        conductor.play(bar, at);
        play_notes(score, bar, at, tracks, order, notes, end);
        for (const Played& n : notes) players[static_cast<std::size_t>(n.track - 1)].start(n);
        at += stretched_length(bar);
    }
    end = std::max(end, at);
    conductor.bytes.end(end);
    put_header(out, tracks + 1, ticks_per_quarter);
    put_track(out, conductor.bytes);
    for (TrackPlayer& p : players) put_track(out, p.finish(end));
}

}  // namespace korb::midi
