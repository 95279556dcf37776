#include "second-pass/midi/hear_block.hpp"

#include <algorithm>
#include <map>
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

    int tones() const { return rest ? 0 : 1 + chord_count; }
};

// Tone i of a note: 0 the note itself, then its chord notes.
Tone tone_of(const NoteRecords& nr, const HeardNote& h, int i) {
    if (i == 0) return h.main;
    const ChordTone c = chord_tone(nr, h.chord_first + i - 1);
    return {c.level, c.accidental};
}

// Start and length in ticks of the notes 1..nn of a voice; the notes of an xtuplet
// share its written value, so the group lasts exactly that long.
struct VoiceTiming {
    std::vector<int> start;
    std::vector<int> length;
};

VoiceTiming voice_timing(const NoteRecords& nr, int voice) {
    const int count = std::clamp(nr.nn[voice], 0, maxnotes);
    VoiceTiming t{std::vector<int>(count + 1, 0), std::vector<int>(count + 1, 0)};
    int at = 0;
    int first = 1;   // first note of the group that the next written value closes
    for (int n = 1; n <= count; ++n) {
        const int units = nr.notedur[voice][n];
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
    return t;
}

// The voices of staff iv in this block: its own, then its second voice.
std::vector<int> voices_of_staff(const NoteRecords& nr, int iv) {
    std::vector<int> voices{iv};
    if (nr.nvmx[iv] == 2 && nr.ivmx[iv][2] >= 1 && nr.ivmx[iv][2] <= maxvoices) voices.push_back(nr.ivmx[iv][2]);
    return voices;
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

std::string volta_text(const NoteRecords& nr, int k) {
    if (k < 1 || k > std::min(nr.nvolta, maxvoltas)) return "";
    const std::string& text = nr.voltatext[k];
    return text.substr(0, text.find(' '));
}

// Appends the block's bars; returns the block tick where each starts, and the block end.
std::vector<int> add_bars(MidiScore& score, const NoteRecords& nr, const BlockContext& ctx) {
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
        const BarMarks marks = bar_marks_before(nr, b == 1 ? 1 : nr.barend[1][b - 1] + 1);
        if (marks.right_repeat && !score.bars.empty()) score.bars.back().right_repeat = true;
        bar.left_repeat = marks.left_repeat;
        bar.volta_end = marks.volta_end;
        bar.volta_start = marks.volta_start;
        if (marks.volta_start) bar.volta_text = volta_text(nr, ++voltas);
        score.bars.push_back(bar);
        starts.push_back(at);
        at += units * ticks_per_unit;
    }
    starts.push_back(at);
    if (ctx.repeat_at_end && nbars > 0) score.bars.back().right_repeat = true;
    return starts;
}

// A key change marked on a note of voice 1 holds from that note on.
void change_key(MidiScore& score, const NoteRecords& nr, const BlockContext& ctx,
                const std::vector<int>& bar_starts, std::size_t first_bar, const VoiceTiming& top) {
    for (int n = 1; n < static_cast<int>(top.start.size()); ++n) {
        if (!key_change_before(nr, n)) continue;
        const int b = bar_at(bar_starts, top.start[n]);
        const int at = top.start[n] - bar_starts[b];
        SoundingBar& bar = score.bars[first_bar + b];
        if (at == 0) bar.key = ctx.new_key; else bar.key_changes.push_back({at, ctx.new_key});
        for (std::size_t later = first_bar + b + 1; later < score.bars.size(); ++later) score.bars[later].key = ctx.new_key;
        score.key = ctx.new_key;
        return;
    }
}

// ---- The notes of a staff ------------------------------------------------------------

void add_notes_of_voice(const NoteRecords& nr, int voice, int staffvoice, const VoiceTiming& t,
                        std::vector<HeardNote>& notes) {
    for (int n = 1; n < static_cast<int>(t.start.size()); ++n) {
        HeardNote h;
        h.voice = voice;
        h.note = n;
        h.staffvoice = staffvoice;
        h.start = t.start[n];
        h.length = t.length[n];
        h.rest = is_rest(nr, voice, n);
        h.fermata = has_fermata(nr, voice, n);
        if (!h.rest) h.main = {nr.pitchlev[voice][n], accidental_of(nr, voice, n)};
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

void add_chord_notes(const NoteRecords& nr, std::vector<HeardNote>& notes, const NoteIndex& index) {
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
bool group_after(const NoteRecords& nr, int g) {
    const int voice = nr.gracevoice[g], note = nr.gracenote[g];
    if (!grace_group_after(nr, voice, note)) return false;
    for (int later = g + 1; later <= std::min(nr.ngrace, maxgraces); ++later)
        if (nr.gracevoice[later] == voice && nr.gracenote[later] == note) return false;
    return true;
}

// Grace notes take the smaller of a 32nd and an eighth of their note, from its start
// (a group before it) or from its end (a group after it); together at most half the note.
void add_grace_notes(const NoteRecords& nr, std::vector<HeardNote>& notes, const NoteIndex& index) {
    std::vector<HeardNote> graces;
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
};

// pppp ppp pp p mp mf f fp sf ff fff ffff
constexpr Dynamic dynamic_levels[13] = {{}, {0, 10, 0}, {0, 20, 0}, {0, 35, 0}, {0, 50, 0}, {0, 65, 0},
                                        {0, 80, 0}, {0, 96, 0}, {0, 50, 96}, {0, 0, 110}, {0, 110, 0},
                                        {0, 120, 0}, {0, 127, 0}};

std::vector<Dynamic> dynamics_of_staff(const NoteRecords& nr, const std::vector<int>& voices,
                                       const std::map<int, VoiceTiming>& timing) {
    std::vector<Dynamic> marks;
    for (int k = 1; k <= std::min(nr.ndyn, maxdyns); ++k) {
        const DynamicMark d = dynamic_mark(nr, k);
        if (d.code < 1 || d.code > 12 || std::find(voices.begin(), voices.end(), d.voice) == voices.end()) continue;
        const VoiceTiming& t = timing.at(d.voice);
        if (d.note < 1 || d.note >= static_cast<int>(t.start.size())) continue;
        Dynamic mark = dynamic_levels[d.code];
        mark.at = t.start[d.note];
        marks.push_back(mark);
    }
    std::stable_sort(marks.begin(), marks.end(), [](const Dynamic& a, const Dynamic& b) { return a.at < b.at; });
    return marks;
}

int velocity_at(const std::vector<Dynamic>& marks, int level, int t) {
    int accent = 0;
    for (const Dynamic& m : marks) {
        if (m.at > t) break;
        if (m.at == t && m.accent != 0) accent = m.accent;
        if (m.level != 0) level = m.level;
    }
    return accent != 0 ? accent : level;
}

// ---- Sounding a staff ---------------------------------------------------------------

using TieMap = std::map<std::pair<int, int>, std::vector<TieRecord>>;   // (voice, note) -> its ties

TieMap ties_of_block(const NoteRecords& nr, const SlurState& slurs, int staves) {
    TieMap ties;
    for (int k = 1; k <= std::min(slurs.nslur, maxslurs); ++k) {
        TieRecord tie;
        if (!tie_record(slurs, k, tie) || tie.note < 1 || tie.staff < 1 || tie.staff > staves) continue;
        const int voice = tie.staffvoice == 1 ? tie.staff : nr.ivmx[tie.staff][2];
        ties[{voice, tie.note}].push_back(tie);
    }
    return ties;
}

std::size_t tone_at_level(const NoteRecords& nr, const HeardNote& h, int level) {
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

struct StaffSound {
    MidiScore& score;
    const NoteRecords& nr;
    std::size_t first_bar;
    const std::vector<int>& bar_starts;
    int staff;
    int track;
    std::vector<Dynamic> dynamics;
    std::map<int, int> accidentals;   // pitch level -> semitones, for the bar being heard
    int bar = -1;
    std::vector<OpenTie> placed;      // where each tone of the note being heard sounds
};

// Sounds one note: its tones start, or carry on a tie, and its ties open.
void sound_note(StaffSound& s, const HeardNote& h, const TieMap& ties) {
    const int b = bar_at(s.bar_starts, h.start);
    if (b != s.bar) { s.accidentals.clear(); s.bar = b; }
    const std::size_t bar_index = s.first_bar + b;
    SoundingBar& bar = s.score.bars[bar_index];
    const int at = h.start - s.bar_starts[b];
    if (h.fermata) add_pause(bar, at + h.length, h.length / 2);
    if (h.rest || h.length <= 0) return;
    const auto found = h.grace ? ties.end() : ties.find({h.voice, h.note});
    std::vector<OpenTie>& placed = s.placed;
    placed.assign(static_cast<std::size_t>(h.tones()), OpenTie{});
    OpenTie& open = s.score.ties[s.staff][h.staffvoice];
    if (found != ties.end()) {
        for (const TieRecord& tie : found->second) {
            if (tie.opens || !open.open) continue;
            SoundingBar& from = s.score.bars[open.bar];
            SoundingNote& held = from.notes[open.note];
            held.length = bar.written_start + at + h.length - (from.written_start + held.start);
            held.held = held.held || h.fermata;
            placed[tone_at_level(s.nr, h, tie.level)] = open;
            open.open = false;
        }
    }
    const int velocity = velocity_at(s.dynamics, s.score.velocity[s.staff], h.start);
    const int key = key_at(bar, at);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Tone tone = tone_of(s.nr, h, static_cast<int>(i));
        int alter = s.accidentals.count(tone.level) ? s.accidentals[tone.level] : key_alteration(key, tone.level);
        if (tone.accidental.given) {
            alter = tone.accidental.alter;
            if (!h.grace) s.accidentals[tone.level] = alter;
        }
        if (placed[i].open) continue;   // a tie carries the note on, accidental and all
        bar.notes.push_back({s.track, midi_key(tone.level, alter), at, h.length, velocity, h.fermata});
        placed[i] = {true, static_cast<int>(bar_index), static_cast<int>(bar.notes.size()) - 1};
    }
    if (found == ties.end()) return;
    for (const TieRecord& tie : found->second)
        if (tie.opens) open = placed[tone_at_level(s.nr, h, tie.level)];
}

void sound_staff(MidiScore& score, const NoteRecords& nr, const BlockContext& ctx, const TieMap& ties,
                 const std::vector<int>& bar_starts, std::size_t first_bar, int iv) {
    const std::vector<int> voices = voices_of_staff(nr, iv);
    std::map<int, VoiceTiming> timing;
    std::vector<HeardNote> notes;
    NoteIndex index;
    index.first.fill(-1);
    for (std::size_t k = 0; k < voices.size(); ++k) {
        timing[voices[k]] = voice_timing(nr, voices[k]);
        index.first[voices[k]] = static_cast<int>(notes.size());
        add_notes_of_voice(nr, voices[k], static_cast<int>(k) + 1, timing[voices[k]], notes);
        index.count[voices[k]] = static_cast<int>(notes.size()) - index.first[voices[k]];
    }
    add_chord_notes(nr, notes, index);
    add_grace_notes(nr, notes, index);
    std::stable_sort(notes.begin(), notes.end(), [](const HeardNote& a, const HeardNote& b) { return a.start < b.start; });
    StaffSound s{score, nr, first_bar, bar_starts, iv, track_of_staff(score, ctx, iv),
                 dynamics_of_staff(nr, voices, timing), {}, -1, {}};
    for (const HeardNote& h : notes) sound_note(s, h, ties);
    for (const Dynamic& d : s.dynamics)
        if (d.level != 0) score.velocity[iv] = d.level;
}

}  // namespace

void hear_block(MidiScore& score, const NoteRecords& nr, const SlurState& slurs, const BlockContext& ctx) {
    if (!score.started) meet_instruments(score, ctx);
    const std::size_t first_bar = score.bars.size();
    const std::vector<int> bar_starts = add_bars(score, nr, ctx);
    if (score.bars.size() == first_bar) return;
    change_key(score, nr, ctx, bar_starts, first_bar, voice_timing(nr, 1));
    const TieMap ties = ties_of_block(nr, slurs, std::min(ctx.staves, maxstaves));
    for (int iv = 1; iv <= std::min(ctx.staves, maxstaves); ++iv) sound_staff(score, nr, ctx, ties, bar_starts, first_bar, iv);
}

}  // namespace korb::midi
