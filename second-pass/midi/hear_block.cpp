#include "second-pass/midi/hear_block.hpp"

#include <algorithm>
#include <utility>

#include "second-pass/midi/gm_program.hpp"
#include "second-pass/midi/note_view.hpp"
#include "second-pass/midi/sounding_pitch.hpp"

namespace korb::midi {

namespace {

struct Tone {
    int level = 0;
    WrittenAccidental accidental;
};

// A note or grace note as heard: when it sounds in the block, and its tones.
struct HeardNote {
    int voice = 0;
    int note = 0;          // index in its voice; 0 for a grace note
    int staffvoice = 1;
    int start = 0;         // ticks from the start of the block
    int length = 0;
    bool rest = false;
    bool grace = false;
    bool fermata = false;
    Tone main;             // the note itself (a rest has none)
    int chord_first = 0;   // its chord notes: records chord_first .. chord_first + chord_count - 1
    int chord_count = 0;   // (the "z" symbols of a note follow it, so their records are together)
    int order = 0;         // its place as gathered: notes starting together keep it

    int tones() const { return rest ? 0 : 1 + chord_count; }
};

// Tone i of a note: 0 the note itself, then its chord notes.
Tone tone_of(const BlockCopy& nr, const HeardNote& h, int i) {
    if (i == 0) return h.main;
    const ChordTone c = chord_tone(nr, h.chord_first + i - 1);
    return {c.level, c.accidental};
}

// Start and length in ticks of the notes 1..nn of a voice; the notes of an xtuplet
// share its written value, so the group lasts exactly that long.
struct VoiceTiming {
    std::vector<int> start;
    std::vector<int> length;

    int count() const { return static_cast<int>(start.size()) - 1; }
};

void time_voice(const BlockCopy& nr, int voice, VoiceTiming& t) {
    const int count = std::clamp(nr.nn[voice], 0, maxnotes);
    t.start.assign(static_cast<std::size_t>(count + 1), 0);
    t.length.assign(static_cast<std::size_t>(count + 1), 0);
    int at = 0;
    int first = 1;   // first note of the group that the next written value closes
    for (int n = 1; n <= count; ++n) {
        const int units = nr.notedur(voice, n);
        if (units <= 0) continue;   // an xtuplet note before the last one
        const long long total = static_cast<long long>(units) * ticks_per_unit;
        const int members = n - first + 1;
        for (int i = 0; i < members; ++i) {
            t.start[first + i] = at + static_cast<int>(total * i / members);
            t.length[first + i] = static_cast<int>(total * (i + 1) / members - total * i / members);
        }
        at += static_cast<int>(total);
        first = n + 1;
    }
    for (int n = first; n <= count; ++n) t.start[n] = at;
}

// The voices of staff iv in this block: its own, then its second voice.
struct StaffVoices {
    std::array<int, 2> voice{};
    int count = 1;

    bool holds(int v) const { return v == voice[0] || (count == 2 && v == voice[1]); }
};

StaffVoices voices_of_staff(const BlockCopy& nr, int iv) {
    StaffVoices v{{iv, 0}, 1};
    if (nr.nvmx[iv] == 2 && nr.ivmx[iv][2] >= 1 && nr.ivmx[iv][2] <= maxvoices) v.voice[v.count++] = nr.ivmx[iv][2];
    return v;
}

// Bar b (0-based) of the block that holds block tick t.
int bar_at(const std::vector<int>& bar_starts, int t) {
    const int last = static_cast<int>(bar_starts.size()) - 2;
    int b = 0;
    while (b < last && bar_starts[b + 1] <= t) ++b;
    return b;
}

// ---- Instruments ---------------------------------------------------------------

void meet_instruments(MidiScore& score, const BlockContext& ctx) {
    int channel = 0;
    for (const std::string& name : ctx.instrument_names) {
        if (channel == 9) ++channel;   // channel 10 is the percussion's
        score.instruments.push_back({name, program_of_name(name), std::min(channel, 15)});
        ++channel;
    }
    if (score.instruments.empty()) score.instruments.push_back({"Piano", 0, 0});
    score.key = ctx.key;
    score.started = true;
}

int track_of_staff(const MidiScore& score, const BlockContext& ctx, int iv) {
    const int k = ctx.staff_instrument[iv];
    return k >= 1 && k <= static_cast<int>(score.instruments.size()) ? k : 1;
}

// ---- Bars ------------------------------------------------------------------------

std::string volta_text(const BlockCopy& nr, int k) {
    if (k < 1 || k > std::min(nr.nvolta, maxvoltas)) return "";
    const std::string& text = nr.voltatext[k];
    return text.substr(0, text.find(' '));
}

// Appends the block's bars; returns the block tick where each starts, and the block end.
std::vector<int> add_bars(MidiScore& score, const BlockCopy& nr, const BlockContext& ctx) {
    const int nbars = std::clamp(nr.blockbar, 0, maxbars);
    std::vector<int> starts;
    int at = 0;
    int voltas = 0;
    for (int b = 1; b <= nbars; ++b) {
        const int units = b == 1 ? ctx.first_bar_units : ctx.bar_units;
        SoundingBar bar;
        if (!score.bars.empty()) bar.written_start = score.bars.back().written_start + score.bars.back().length;
        const int bars_long = nr.mbrestbar == b ? std::max(1, nr.mbrestlen) : 1;
        bar.length = units * ticks_per_unit * bars_long;
        bar.meter_count = ctx.meter_count;
        bar.beat_units = ctx.beat_units;
        bar.key = score.key;
        const BarMarks marks = bar_marks_before(nr, b == 1 ? 1 : nr.barend_top[b - 1] + 1);
        if (marks.right_repeat && !score.bars.empty()) score.bars.back().right_repeat = true;
        bar.left_repeat = marks.left_repeat;
        bar.volta_end = marks.volta_end;
        bar.volta_start = marks.volta_start;
        if (marks.volta_start) bar.volta_text = volta_text(nr, ++voltas);
        score.bars.push_back(std::move(bar));
        starts.push_back(at);
        at += units * ticks_per_unit;
    }
    starts.push_back(at);
    if (ctx.repeat_at_end && nbars > 0) score.bars.back().right_repeat = true;
    return starts;
}

// A key change marked on a note of voice 1 holds from that note on.
void change_key(MidiScore& score, const BlockCopy& nr, const BlockContext& ctx,
                const std::vector<int>& bar_starts, std::size_t first_bar, const VoiceTiming& top) {
    for (int n = 1; n <= top.count(); ++n) {
        if (!key_change_before(nr, n)) continue;
        const int b = bar_at(bar_starts, top.start[n]);
        const int at = top.start[n] - bar_starts[b];
        SoundingBar& bar = score.bars.held(first_bar + b);
        if (at == 0) bar.key = ctx.new_key; else bar.key_changes.push_back({at, ctx.new_key});
        for (std::size_t later = first_bar + b + 1; later < score.bars.size(); ++later) score.bars.held(later).key = ctx.new_key;
        score.key = ctx.new_key;
        return;
    }
}

// ---- The notes of a staff ------------------------------------------------------------

void add_notes_of_voice(const BlockCopy& nr, int voice, int staffvoice, const VoiceTiming& t,
                        std::vector<HeardNote>& notes) {
    for (int n = 1; n <= t.count(); ++n) {
        HeardNote h;
        h.voice = voice;
        h.note = n;
        h.staffvoice = staffvoice;
        h.start = t.start[n];
        h.length = t.length[n];
        h.rest = is_rest(nr, voice, n);
        h.fermata = has_fermata(nr, voice, n);
        if (!h.rest) h.main = {nr.pitchlev(voice, n), accidental_of(nr, voice, n)};
        notes.push_back(h);
    }
}

// The notes of a staff's voices, found by voice and note index.
struct NoteIndex {
    std::array<int, maxvoices + 1> first{};   // position of note 1 of each voice, -1 none
    std::array<int, maxvoices + 1> count{};

    HeardNote* find(std::vector<HeardNote>& notes, int voice, int note) const {
        if (voice < 1 || voice > maxvoices || first[voice] < 0 || note < 1 || note > count[voice]) return nullptr;
        return &notes[static_cast<std::size_t>(first[voice] + note - 1)];
    }
};

void add_chord_notes(const BlockCopy& nr, std::vector<HeardNote>& notes, const NoteIndex& index) {
    for (int k = 1; k <= std::min(nr.nchord, maxchords); ++k) {
        const ChordTone c = chord_tone(nr, k);
        HeardNote* main = index.find(notes, c.voice, c.note);
        if (main == nullptr || main->rest) continue;
        if (main->chord_count == 0) main->chord_first = k;
        if (main->chord_first + main->chord_count != k) continue;   // not beside the others
        main->chord_count += 1;
        main->fermata = main->fermata || c.fermata;
    }
}

// A group sounds after its note when the note carries "A" or "W" and no later group
// of the block belongs to the same note (a note may have a group before and after it).
bool group_after(const BlockCopy& nr, int g) {
    const int voice = nr.gracevoice[g], note = nr.gracenote[g];
    if (!grace_group_after(nr, voice, note)) return false;
    for (int later = g + 1; later <= std::min(nr.ngrace, maxgraces); ++later)
        if (nr.gracevoice[later] == voice && nr.gracenote[later] == note) return false;
    return true;
}

// Grace notes take the smaller of a 32nd and an eighth of their note, from its start
// (a group before it) or from its end (a group after it); together at most half the note.
void add_grace_notes(const BlockCopy& nr, std::vector<HeardNote>& notes, const NoteIndex& index,
                     std::vector<HeardNote>& graces) {
    graces.clear();
    for (int g = 1; g <= std::min(nr.ngrace, maxgraces); ++g) {
        const int voice = nr.gracevoice[g], count = nr.ngracenotes[g], first = nr.gracefirst[g];
        if (voice < 1 || voice > maxvoices || nr.gracenote[g] < 1 || nr.gracenote[g] > maxnotes) continue;
        HeardNote* main = index.find(notes, voice, nr.gracenote[g]);
        if (main == nullptr || count < 1 || first < 1 || first + count - 1 > maxgracenotes) continue;
        int value = std::min(2 * ticks_per_unit, main->length / 8);
        if (value * count > main->length / 2) value = main->length / (2 * count);
        if (value <= 0) continue;
        const bool after = group_after(nr, g);
        const int at = after ? main->start + main->length - value * count : main->start;
        if (!after) main->start += value * count;
        main->length -= value * count;
        for (int i = 0; i < count; ++i) {
            HeardNote h;
            h.voice = voice;
            h.staffvoice = main->staffvoice;
            h.start = at + i * value;
            h.length = value;
            h.grace = true;
            h.main = {nr.gracelev[first + i], grace_accidental(nr, first + i)};
            graces.push_back(h);
        }
    }
    notes.insert(notes.end(), graces.begin(), graces.end());
}

// ---- Dynamics ------------------------------------------------------------------------

struct Dynamic {
    int at = 0;           // block tick
    int level = 0;        // velocity from here on, 0 = unchanged
    int accent = 0;       // velocity of the notes at this tick only, 0 = none
    int order = 0;        // its place in the block's marks
};

// pppp ppp pp p mp mf f fp sf ff fff ffff
constexpr Dynamic dynamic_levels[13] = {{}, {0, 10, 0}, {0, 20, 0}, {0, 35, 0}, {0, 50, 0}, {0, 65, 0},
                                        {0, 80, 0}, {0, 96, 0}, {0, 50, 96}, {0, 0, 110}, {0, 110, 0},
                                        {0, 120, 0}, {0, 127, 0}};

// The staff's marks in time order, marks at one tick in the order written.
void dynamics_of_staff(const BlockCopy& nr, const StaffVoices& voices,
                       const std::array<VoiceTiming, maxvoices + 1>& timing, std::vector<Dynamic>& marks) {
    marks.clear();
    for (int k = 1; k <= std::min(nr.ndyn, maxdyns); ++k) {
        const DynamicMark d = dynamic_mark(nr, k);
        if (d.code < 1 || d.code > 12 || !voices.holds(d.voice)) continue;
        const VoiceTiming& t = timing[static_cast<std::size_t>(d.voice)];
        if (d.note < 1 || d.note > t.count()) continue;
        Dynamic mark = dynamic_levels[d.code];
        mark.at = t.start[d.note];
        mark.order = k;
        marks.push_back(mark);
    }
    std::sort(marks.begin(), marks.end(),
              [](const Dynamic& a, const Dynamic& b) { return a.at != b.at ? a.at < b.at : a.order < b.order; });
}

// The staff's marks read up to the notes being heard, which come in time order.
struct DynamicsHeard {
    std::size_t passed = 0;   // marks before the last tick asked for
    int level = 0;            // the velocity they leave

    void start(int velocity) { passed = 0; level = velocity; }

    int velocity_at(const std::vector<Dynamic>& marks, int t) {
        for (; passed < marks.size() && marks[passed].at < t; ++passed)
            if (marks[passed].level != 0) level = marks[passed].level;
        int now = level, accent = 0;
        for (std::size_t i = passed; i < marks.size() && marks[i].at == t; ++i) {
            if (marks[i].accent != 0) accent = marks[i].accent;
            if (marks[i].level != 0) now = marks[i].level;
        }
        return accent != 0 ? accent : now;
    }
};

// ---- Ties ----------------------------------------------------------------------------

// A tie of the block and the note it belongs to; the block's ties are kept in the
// order of their notes, those of one note in the order of the slur list.
struct NoteTie {
    int voice = 0;
    int note = 0;
    int order = 0;
    TieRecord tie;
};

bool tie_before(const NoteTie& a, const NoteTie& b) {
    if (a.voice != b.voice) return a.voice < b.voice;
    return a.note != b.note ? a.note < b.note : a.order < b.order;
}

void ties_of_block(const BlockCopy& nr, int staves, std::vector<NoteTie>& ties) {
    ties.clear();
    for (int k = 1; k <= std::min(nr.nslur, maxslurs); ++k) {
        TieRecord tie;
        if (!tie_record(nr, k, tie) || tie.note < 1 || tie.staff < 1 || tie.staff > staves) continue;
        const int voice = tie.staffvoice == 1 ? tie.staff : nr.ivmx[tie.staff][2];
        ties.push_back({voice, tie.note, k, tie});
    }
    std::sort(ties.begin(), ties.end(), tie_before);
}

// The ties of one note: [first, last) of the block's ties.
struct TiesOfNote {
    const NoteTie* first = nullptr;
    const NoteTie* last = nullptr;

    bool empty() const { return first == last; }
};

TiesOfNote ties_of_note(const std::vector<NoteTie>& ties, int voice, int note) {
    const NoteTie probe{voice, note, 0, {}};
    const auto range = std::equal_range(ties.begin(), ties.end(), probe, [](const NoteTie& a, const NoteTie& b) {
        return a.voice != b.voice ? a.voice < b.voice : a.note < b.note;
    });
    return {ties.data() + (range.first - ties.begin()), ties.data() + (range.second - ties.begin())};
}

// ---- Sounding a staff ---------------------------------------------------------------

std::size_t tone_at_level(const BlockCopy& nr, const HeardNote& h, int level) {
    for (int i = 0; i < h.tones(); ++i)
        if (tone_of(nr, h, i).level == level) return static_cast<std::size_t>(i);
    return 0;
}

void add_pause(SoundingBar& bar, int at, int extra) {
    for (Pause& p : bar.pauses)
        if (p.at == at) { p.extra = std::max(p.extra, extra); return; }
    bar.pauses.push_back({at, extra});
}

int key_at(const SoundingBar& bar, int at) {
    int key = bar.key;
    for (const KeyChange& k : bar.key_changes)
        if (k.at <= at) key = k.key;
    return key;
}

// An accidental written in the bar: it holds for that pitch level to the bar line.
struct HeldAccidental {
    int level = 0;
    int alter = 0;
};

// One staff of the block as it is heard, bar by bar.
struct StaffSound {
    int staff = 0;
    int track = 1;
    std::vector<HeardNote> notes;            // in time order
    std::size_t next = 0;                    // the first note not yet heard
    std::vector<Dynamic> dynamics;
    DynamicsHeard heard;
    std::vector<HeldAccidental> accidentals; // of the bar being heard
    int bar = -1;

    // The semitones on a level: an accidental earlier in the bar, else the key's.
    int alter_of(int level, int key) const {
        for (const HeldAccidental& a : accidentals)
            if (a.level == level) return a.alter;
        return key_alteration(key, level);
    }

    void hold(int level, int alter) {
        for (HeldAccidental& a : accidentals)
            if (a.level == level) { a.alter = alter; return; }
        accidentals.push_back({level, alter});
    }
};

// What one note needs of the block around it.
struct BlockHearing {
    MidiScore& score;
    const BlockCopy& nr;
    std::size_t first_bar;
    const std::vector<int>& bar_starts;
    const std::vector<NoteTie>& ties;
    std::vector<OpenTie>& placed;      // where each tone of the note being heard sounds
};

// A tie that ends on this note carries the note it started from on to the end of this one.
void close_ties(BlockHearing& bh, const HeardNote& h, TiesOfNote ties, OpenTie& open, const SoundingBar& bar,
                int at) {
    for (const NoteTie* t = ties.first; t != ties.last; ++t) {
        if (t->tie.opens || !open.open) continue;
        const SoundingBar& from = bh.score.bars.held(static_cast<std::size_t>(open.bar));
        SoundingNote& held = bh.score.bars.held_note(static_cast<std::size_t>(open.note));
        held.length = bar.written_start + at + h.length - (from.written_start + held.start);
        held.held = held.held || h.fermata;
        bh.placed[tone_at_level(bh.nr, h, t->tie.level)] = open;
        open.open = false;
    }
}

// Sounds one note of bar b: its tones start, or carry on a tie, and its ties open.
void sound_note(BlockHearing& bh, StaffSound& s, const HeardNote& h, int b) {
    if (b != s.bar) { s.accidentals.clear(); s.bar = b; }
    const std::size_t bar_index = bh.first_bar + static_cast<std::size_t>(b);
    SoundingBar& bar = bh.score.bars.held(bar_index);
    const int at = h.start - bh.bar_starts[static_cast<std::size_t>(b)];
    if (h.fermata) add_pause(bar, at + h.length, h.length / 2);
    if (h.rest || h.length <= 0) return;
    const TiesOfNote ties = h.grace ? TiesOfNote{} : ties_of_note(bh.ties, h.voice, h.note);
    bh.placed.assign(static_cast<std::size_t>(h.tones()), OpenTie{});
    OpenTie& open = bh.score.ties[s.staff][h.staffvoice];
    close_ties(bh, h, ties, open, bar, at);
    const int velocity = s.heard.velocity_at(s.dynamics, h.start);
    const int key = key_at(bar, at);
    for (std::size_t i = 0; i < bh.placed.size(); ++i) {
        const Tone tone = tone_of(bh.nr, h, static_cast<int>(i));
        int alter = s.alter_of(tone.level, key);
        if (tone.accidental.given) {
            alter = tone.accidental.alter;
            if (!h.grace) s.hold(tone.level, alter);
        }
        if (bh.placed[i].open) continue;   // a tie carries the note on, accidental and all
        bh.score.bars.push_note({at, h.length, static_cast<std::uint16_t>(s.track),
                                  static_cast<std::uint8_t>(midi_key(tone.level, alter)), h.fermata,
                                  static_cast<std::uint8_t>(std::clamp(velocity, 1, 127))});
        bh.placed[i] = {true, static_cast<int>(bar_index), static_cast<int>(bh.score.bars.notes_size()) - 1};
    }
    for (const NoteTie* t = ties.first; t != ties.last; ++t)
        if (t->tie.opens) open = bh.placed[tone_at_level(bh.nr, h, t->tie.level)];
}

}  // namespace

struct BlockListener::Lists {
    std::array<VoiceTiming, maxvoices + 1> timing;
    std::array<StaffSound, maxstaves + 1> staves;
    std::vector<HeardNote> graces;
    std::vector<NoteTie> ties;
    std::vector<OpenTie> placed;
};

BlockListener::BlockListener() : lists_(std::make_unique<Lists>()) {}
BlockListener::~BlockListener() = default;

namespace {

// The staff's notes, chord notes and grace notes of the block, in time order.
void gather_staff(StaffSound& s, const BlockCopy& nr, const StaffVoices& voices,
                  const std::array<VoiceTiming, maxvoices + 1>& timing, std::vector<HeardNote>& graces) {
    s.notes.clear();
    s.next = 0;
    s.bar = -1;
    NoteIndex index;
    index.first.fill(-1);
    for (int k = 0; k < voices.count; ++k) {
        const int v = voices.voice[static_cast<std::size_t>(k)];
        index.first[v] = static_cast<int>(s.notes.size());
        add_notes_of_voice(nr, v, k + 1, timing[static_cast<std::size_t>(v)], s.notes);
        index.count[v] = static_cast<int>(s.notes.size()) - index.first[v];
    }
    add_chord_notes(nr, s.notes, index);
    add_grace_notes(nr, s.notes, index, graces);
    for (std::size_t i = 0; i < s.notes.size(); ++i) s.notes[i].order = static_cast<int>(i);
    const auto earlier = [](const HeardNote& a, const HeardNote& b) {
        return a.start != b.start ? a.start < b.start : a.order < b.order;
    };
    if (!std::is_sorted(s.notes.begin(), s.notes.end(), earlier)) std::sort(s.notes.begin(), s.notes.end(), earlier);
    dynamics_of_staff(nr, voices, timing, s.dynamics);
}

}  // namespace

void BlockListener::hear(MidiScore& score, const BlockCopy& nr) {
    const BlockContext& ctx = nr.ctx;
    if (!score.started) meet_instruments(score, ctx);
    const std::size_t first_bar = score.bars.size();
    const std::vector<int> bar_starts = add_bars(score, nr, ctx);
    if (score.bars.size() == first_bar) return;
    Lists& l = *lists_;
    for (int v = 1; v <= maxvoices; ++v) time_voice(nr, v, l.timing[static_cast<std::size_t>(v)]);
    change_key(score, nr, ctx, bar_starts, first_bar, l.timing[1]);
    const int staves = std::min(ctx.staves, maxstaves);
    ties_of_block(nr, staves, l.ties);
    for (int iv = 1; iv <= staves; ++iv) {
        StaffSound& s = l.staves[static_cast<std::size_t>(iv)];
        s.staff = iv;
        s.track = track_of_staff(score, ctx, iv);
        gather_staff(s, nr, voices_of_staff(nr, iv), l.timing, l.graces);
        s.heard.start(score.velocity[static_cast<std::size_t>(iv)]);
    }
    // Bar by bar, so that each bar's notes lie together in the score.
    BlockHearing bh{score, nr, first_bar, bar_starts, l.ties, l.placed};
    const int nbars = static_cast<int>(score.bars.size() - first_bar);
    for (int b = 0; b < nbars; ++b) {
        SoundingBar& bar = score.bars.held(first_bar + static_cast<std::size_t>(b));
        bar.first_note = static_cast<int>(score.bars.notes_size());
        for (int iv = 1; iv <= staves; ++iv) {
            StaffSound& s = l.staves[static_cast<std::size_t>(iv)];
            for (; s.next < s.notes.size(); ++s.next) {
                const HeardNote& h = s.notes[s.next];
                if (b + 1 < nbars && h.start >= bar_starts[static_cast<std::size_t>(b) + 1]) break;
                sound_note(bh, s, h, b);
            }
        }
        bar.note_count = static_cast<int>(score.bars.notes_size()) - bar.first_note;
    }
    for (int iv = 1; iv <= staves; ++iv)
        for (const Dynamic& d : l.staves[static_cast<std::size_t>(iv)].dynamics)
            if (d.level != 0) score.velocity[iv] = d.level;
}

}  // namespace korb::midi
