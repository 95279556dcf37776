#include "second-pass/midi/write_midi.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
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
    bool held = false;   // sounds through a fermata's pause at its stop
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
    explicit TrackPlayer(const Instrument& inst) : bytes_(inst.name), channel_(inst.channel) {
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
        group_.push_back({n.on, off, n.key, n.velocity, n.track, n.order, n.held});
    }

    // A tie carried on into the written next bar stops at `tick`, where the music
    // goes elsewhere (back to a repeated section, or past an ending).
    void cut_at(int tick) {
        put_group();
        for (std::size_t key = 0; key < off_.size(); ++key)
            if (off_[key] > tick) stop_at(static_cast<int>(key), tick);
    }

    // The last stop still to come (silent when nothing sounds).
    int last_stop() const {
        int last = *std::max_element(off_.begin(), off_.end());
        for (const Played& n : group_) last = std::max(last, n.off);
        return last;
    }

    // Everything still sounding stops; the track ends at `end`, after the last stop.
    TrackBytes& finish(int end) {
        put_group();
        put_stops_through(end);
        bytes_.end(end);
        return bytes_;
    }

private:
    static constexpr int silent = -1;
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

// Where a note tied on past the end of bar b stops: `beyond` written ticks into the
// bars after it, each stretched by its fermatas, a pause at the stop itself counting
// when the note is held through it.
int carried_end(const MidiScore& score, std::size_t b, int beyond, bool held) {
    int extra = 0;
    for (std::size_t k = b + 1; k < score.bars.size(); ++k) {
        const SoundingBar& later = score.bars[k];
        if (beyond <= later.length) return extra + stretched(later, beyond, held);
        extra += stretched_length(later);
        beyond -= later.length;
    }
    return extra + beyond;
}

// The notes of bar b, which starts at tick `at`, in the order they are played.
// Reading the later bars that a tie reaches into may move bar b's reference.
void play_notes(const MidiScore& score, std::size_t b, int at, int tracks, BarOrder& order,
                std::vector<Played>& notes) {
    const SoundingBar& bar = score.bars[b];
    const int bar_end = at + stretched_length(bar);
    const int length = bar.length;
    notes.clear();
    std::vector<std::pair<std::size_t, int>> carried;   // (note, written ticks past the bar's end)
    for (int i = bar.first_note; i < bar.first_note + bar.note_count; ++i) {
        const SoundingNote& n = score.bars.note(static_cast<std::size_t>(i));
        if (n.track < 1 || n.track > tracks || n.length <= 0) continue;
        const int stop = n.start + n.length;
        if (stop > length) carried.push_back({notes.size(), stop - length});
        const int off = stop <= length ? at + stretched(bar, stop, n.held) : bar_end;
        notes.push_back({at + stretched(bar, n.start, true), off, std::min<int>(n.key, 127), n.velocity, n.track,
                         static_cast<int>(notes.size()), n.held});
    }
    for (const auto& [k, beyond] : carried) notes[k].off += carried_end(score, b, beyond, notes[k].held);
    order.sort(notes);
}

}  // namespace

struct MidiWriter::Tracks {
    Conductor conductor;
    std::vector<TrackPlayer> players;
    PlayOrder order;
    BarOrder bar_order;
    std::vector<Played> notes;
    int at = 0;          // where the next bar starts
    int last_bar = -1;   // the bar played last
};

namespace {

// The bars that no longer change: a later block may still mark a right repeat on the
// last bar, and a tie still open lengthens a note of the bar where it started.
int settled_bars(const MidiScore& score) {
    int settled = static_cast<int>(score.bars.size()) - 1;
    for (const auto& staff : score.ties)
        for (const OpenTie& tie : staff)
            if (tie.open) settled = std::min(settled, tie.bar);
    return std::max(settled, 0);
}

}  // namespace

MidiWriter::MidiWriter(const MidiScore& score) : tracks_(std::make_unique<Tracks>()) {
    tracks_->conductor.bytes.tempo(0, score.tempo);
    tracks_->players.reserve(score.instruments.size());
    for (const Instrument& inst : score.instruments) tracks_->players.emplace_back(inst);
}

MidiWriter::~MidiWriter() = default;

void MidiWriter::play(MidiScore& score, bool complete) {
    Tracks& t = *tracks_;
    const int settled = complete ? static_cast<int>(score.bars.size()) : settled_bars(score);
    const int tracks = static_cast<int>(t.players.size());
    for (int b = 0; t.order.next(score.bars, settled, complete, b);) {
        const auto bar = static_cast<std::size_t>(b);
        if (t.last_bar >= 0 && b != t.last_bar + 1)
            for (TrackPlayer& p : t.players) p.cut_at(t.at);
        t.last_bar = b;
        t.conductor.play(score.bars[bar], t.at);
        const int length = stretched_length(score.bars[bar]);
        play_notes(score, bar, t.at, tracks, t.bar_order, t.notes);
        for (const Played& n : t.notes) t.players[static_cast<std::size_t>(n.track - 1)].start(n);
        t.at += length;
    }
    // The bars played once wait in the scratch file until a repeat returns to them.
    if (!complete)
        score.bars.put_away(static_cast<std::size_t>(t.order.position()), static_cast<std::size_t>(t.order.section()));
}

bool MidiWriter::write_file(std::ostream& out) {
    Tracks& t = *tracks_;
    int end = t.at;
    for (const TrackPlayer& p : t.players) end = std::max(end, p.last_stop());
    t.conductor.bytes.end(end);
    put_header(out, static_cast<int>(t.players.size()) + 1, ticks_per_quarter);
    bool whole = put_track(out, t.conductor.bytes);
    for (TrackPlayer& p : t.players) whole = put_track(out, p.finish(end)) && whole;
    return whole;
}

bool put_midi_file(std::ostream& out, MidiScore& score) {
    MidiWriter writer(score);
    writer.play(score, true);
    return writer.write_file(out);
}

}  // namespace korb::midi
