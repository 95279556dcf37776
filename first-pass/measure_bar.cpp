#include "first-pass/measure_bar.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

#include "common/console.hpp"
#include "first-pass/layout.hpp"

namespace kora {

int duration_class(float d) { return static_cast<int>(2.0f * std::log(d) / 0.69315f + 1.3f); }

float step_weight(float d) { return std::sqrt(d / 2.0f); }

void add_step(std::vector<StepPair>& pairs, float d, int count) {
    auto at = pairs.begin();
    while (at != pairs.end() && at->d < d - 0.001f) ++at;
    if (at != pairs.end() && std::fabs(at->d - d) < 0.001f)
        at->count += count;
    else
        pairs.insert(at, StepPair{d, count});
}

namespace {

// One note of the bar placed in time: which voice, which of its notes, when.
struct Event {
    int time;
    int voice;
    int note;
};

// A run of events with one time step: n = (t1 - t0) / d steps of d units.
struct Segment {
    int t0, t1, d;
};

// The time of a voice that has no notes left: later than any note.
constexpr int voice_done = std::numeric_limits<int>::max();

// Where each voice stands while the voices are merged.
struct Cursor {
    int next = 0;             // index of the voice's next note
    int time = voice_done;    // the time at which that note sounds
};

// The notes of all voices as events in time order. Every note up to the first
// one that lasts is heard at the start; then the voice whose next note comes
// first goes next (on equal times the voice that comes first).
void bar_events(const std::vector<VoiceDurations>& voices, int barlen, std::vector<Event>& events,
                std::vector<Cursor>& cursors) {
    events.clear();
    cursors.assign(voices.size(), Cursor{});
    for (std::size_t v = 0; v < voices.size(); ++v) {
        const VoiceDurations& notes = voices[v];
        int n = static_cast<int>(notes.size());
        int i = 0;
        while (i < n) {
            events.push_back(Event{0, static_cast<int>(v), i});
            if (notes[i++] != 0) break;
        }
        if (i == 0) continue;
        const bool done = notes[i - 1] == barlen || i >= n;
        cursors[v] = Cursor{i, done ? voice_done : notes[i - 1]};
    }
    while (!cursors.empty()) {
        std::size_t pick = 0;
        for (std::size_t v = 1; v < cursors.size(); ++v)
            if (cursors[v].time < cursors[pick].time) pick = v;
        Cursor& c = cursors[pick];
        if (c.time == voice_done) break;
        const VoiceDurations& notes = voices[pick];
        events.push_back(Event{c.time, static_cast<int>(pick), c.next});
        if (c.next == static_cast<int>(notes.size()) - 1)
            c.time = voice_done;
        else
            c.time += notes[c.next++];
    }
}

// Each event's step is the time to the next event; the last one's is its duration.
void event_steps(const std::vector<Event>& events, const std::vector<VoiceDurations>& voices,
                 std::vector<int>& steps) {
    steps.resize(events.size());
    for (std::size_t i = 0; i < events.size(); ++i)
        steps[i] = i + 1 < events.size() ? events[i + 1].time - events[i].time
                                         : voices[events[i].voice][events[i].note];
}

void bar_segments(const std::vector<Event>& events, const std::vector<int>& steps, int barlen,
                  std::vector<Segment>& segments) {
    segments.clear();
    std::size_t i = 0;
    while (i < events.size()) {
        if (steps[i] <= 0) {
            ++i;
            continue;
        }
        int d = steps[i];
        std::size_t j = i + 1;
        while (j < events.size() && (steps[j] == 0 || steps[j] == d)) ++j;
        int t1 = j < events.size() ? events[j].time : barlen;
        segments.push_back(Segment{events[i].time, t1, d});
        i = j;
    }
}

// An xtuplet: c notes (the zero-length members and the last) from time t0,
// lasting dur units in all.
struct Xtuplet {
    int c = 0;
    int dur = 0;
};

// The xtuplets of all voices by start time; of those starting together the
// one with the most notes.
std::map<int, Xtuplet> bar_xtuplets(const std::vector<VoiceDurations>& voices) {
    std::map<int, Xtuplet> groups;
    for (const VoiceDurations& notes : voices) {
        int time = 0;
        int zeros = 0;
        int start = 0;
        for (int dur : notes) {
            if (dur == 0) {
                if (zeros++ == 0) start = time;
                continue;
            }
            if (zeros > 0) {
                Xtuplet& g = groups[start];
                if (zeros + 1 > g.c) g = Xtuplet{zeros + 1, dur};
                zeros = 0;
            }
            time += dur;
        }
    }
    return groups;
}

// The weight the segments already give to the time from t0 to t1.
float weight_between(const std::vector<Segment>& segments, int t0, int t1) {
    float have = 0.0f;
    for (const Segment& s : segments) {
        int from = std::max(s.t0, t0), to = std::min(s.t1, t1);
        if (to > from) have += static_cast<float>(to - from) / s.d * step_weight(static_cast<float>(s.d));
    }
    return have;
}

int class_bit(float d) {
    int c = duration_class(d);
    return c >= 0 && c <= 30 ? 1 << c : 0;
}

// class_bit of a whole number of units, from a table for the usual steps.
int class_bit(int d) {
    constexpr int tabled = 256;
    static const auto bits = [] {
        std::array<int, tabled + 1> t{};
        for (int u = 1; u <= tabled; ++u) t[u] = class_bit(static_cast<float>(u));
        return t;
    }();
    return d >= 1 && d <= tabled ? bits[d] : class_bit(static_cast<float>(d));
}

}  // namespace

void measurebar(LayoutInput& lay, int ibar, const std::vector<VoiceDurations>& voices, int barlen) {
    // Kept from bar to bar for their room: a long score has many bars.
    static thread_local std::vector<Event> events;
    static thread_local std::vector<Cursor> cursors;
    static thread_local std::vector<int> steps;
    static thread_local std::vector<Segment> segments;
    static thread_local std::vector<StepPair> pairs;
    bar_events(voices, barlen, events, cursors);
    event_steps(events, voices, steps);
    bar_segments(events, steps, barlen, segments);

    float width = 0.0f;
    int mask = 0;
    pairs.clear();
    for (const Segment& s : segments) {
        int n = (s.t1 - s.t0) / s.d;
        float d = static_cast<float>(s.d);
        width += n * step_weight(d);
        mask |= class_bit(s.d);
        add_step(pairs, d, n);
    }

    // An xtuplet packs c notes into the time of one: it needs c of its own steps.
    for (const auto& [t0, g] : bar_xtuplets(voices)) {
        float need = g.c * step_weight(static_cast<float>(g.dur) / g.c);
        float have = weight_between(segments, t0, t0 + g.dur);
        if (need > have) {
            width += need - have;
            add_step(pairs, static_cast<float>(g.dur) / g.c, g.c);
            add_step(pairs, static_cast<float>(g.dur), -1);
        }
    }
    std::erase_if(pairs, [](const StepPair& p) { return p.count == 0; });

    if (ibar != lay.nbars + 1) kor::plain_stop("Bars measured out of order in the layout tables");
    lay.add_measured(width, mask, pairs);
}

}  // namespace kora
