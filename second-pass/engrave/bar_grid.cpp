/*
 * Lays the notes of one bar out in time and cuts them into stretches of equal spacing, each tied
 * to a note-group macro. build_bar_grid orders the voices, counts their notes, merges them into
 * events, measures the steps between events, cuts segments at changes of step and at marks, and
 * finally fits the segments to the xtuplets. The stages pass everything through st.grid, whose
 * lists count from 1, and each relies on the one before. Xtuplet beams are opened and closed
 * during the merge.
 */
#include "second-pass/engrave/bar_grid.hpp"

#include <cmath>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/beams/xtuplet_beams.hpp"
#include "second-pass/notation/count_table.hpp"
#include "second-pass/notes/arpeggios.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// The index is the macro number that macro_duration in the systems code turns into a length. Entry
// 0 is a filler.
constexpr std::string_view group_names[16] = {
    "",      "notss", "dummy", "notes",  "notesp", "Notes", "Notesp", "NOtes",
    "NOtesp", "NOTes", "NOTesp", "NOTEs", "NOTEsp", "NOTES", "NOTESp", "NOTEZ"};

// The voices of the bar in grid order: staves in order, first voice then second.
struct VoiceOrder {
    int count = 0;
    std::array<int, gridvoices + 1> ivx{};
};

VoiceOrder voice_order(const KorbState& st) {
    VoiceOrder order;
    if (st.score.nv < 1 || st.score.nv > maxstaves) kor::error_stop("Number of staves out of range in bar grid");
    for (int iv = 1; iv <= st.score.nv; ++iv)
        for (int kv = 1; kv <= st.notes.nvmx[iv] && kv <= 2; ++kv) {
            int ivx = st.notes.ivmx[iv][kv];
            if (ivx < 1 || ivx > gridvoices) kor::error_stop("Voice number out of range in bar grid");
            if (order.count < gridvoices) order.ivx[++order.count] = ivx;
        }
    return order;
}

void set_nlast(KorbState& st, const VoiceOrder& order, int ibar) {
    if (ibar < 1 || ibar > maxbars) kor::error_stop("Bar number in block out of range in bar grid");
    for (int k = 1; k <= order.count; ++k) {
        int ivx = order.ivx[k];
        const auto& ends = st.notes.barend[ivx];
        // barend holds running totals: with ends of 6 and 10, bar 2 has 4 notes and an offset of
        // 6.
        int n = ibar == 1 ? ends[1] : ends[ibar] - ends[ibar - 1];
        if (n < 0 || n > maxnotes) kor::error_stop("Bar bookkeeping out of range in bar grid");
        st.grid.nlast[ivx] = n;
        st.grid.noteoffset[ivx] = ibar == 1 ? 0 : ends[ibar - 1];
    }
}

// Merges all voices of the bar into the time-ordered event list.
class Merger {
public:
    Merger(KorbState& st, const VoiceOrder& order) : st_(st), g_(st.grid), order_(order) {}

    void run() {
        for (int k = 1; k <= order_.count; ++k) start_voice(k);
        for (;;) {
            int win = 0, tmin = sentinel_time;
            // The strict comparison gives a tie to the earlier voice in grid order. It also keeps
            // the notes of an xtuplet together, since they share one time and earlier voices have
            // already moved past it.
            for (int k = 1; k <= order_.count; ++k)
                if (next_time_[k] < tmin) tmin = next_time_[k], win = k;
            if (win == 0) break;
            add_next(win, tmin);
        }
    }

private:
    int dur(int ivx, int ip) const { return st_.notes.notedur[ivx][ip]; }

    void start_voice(int slot) {
        int ivx = order_.ivx[slot];
        next_note_[slot] = 1;
        // Stays in force for a voice without notes, so the merge never picks it.
        next_time_[slot] = sentinel_time;
        if (g_.nlast[ivx] < 1) return;
        int sum = 0;
        // The notes of an xtuplet have duration 0 except the last, which carries the whole length.
        // A bar that opens with durations 0, 0, 16 therefore gets three events at time 0, and the
        // voice's next event falls at 16.
        do {
            sum += dur(ivx, next_note_[slot]);
            give_event(slot, 0);
        } while (open_[slot] != 0 && next_note_[slot] <= g_.nlast[ivx]);
        // A voice whose first note or xtuplet fills the bar is finished at once.
        bool done = next_note_[slot] > g_.nlast[ivx] || sum == st_.score.lenbar;
        next_time_[slot] = done ? sentinel_time : sum;
    }

    void add_next(int slot, int t) {
        int ivx = order_.ivx[slot];
        int ip = next_note_[slot];
        give_event(slot, t);
        // A note of duration 0 leaves the voice's time unchanged, so the next note of the xtuplet
        // follows at the same moment.
        next_time_[slot] = ip >= g_.nlast[ivx] ? sentinel_time : t + dur(ivx, ip);
    }

    // The voice's next note gets an event at time t; xtuplets open and close here.
    void give_event(int slot, int t) {
        int ivx = order_.ivx[slot];
        int ip = next_note_[slot]++;
        if (g_.nevent >= maxevents)
            kor::error_stop("More than 200 notes and rests in one bar");
        int k = ++g_.nevent;
        g_.evvoice[k] = ivx;
        g_.evnote[k] = ip;
        g_.evtime[k] = t;
        int d = dur(ivx, ip);
        // The first zero duration opens an xtuplet, and the next nonzero one closes it. open_
        // holds its number in between, so that xtlast goes to the right entry when xtuplets
        // overlap in different voices.
        if (d == 0 && open_[slot] == 0) {
            int x = ++g_.nxtup;
            g_.xtfirst[x] = k;
            g_.xtstart[x] = t;
            open_[slot] = x;
            xtuplet_beam_opens(st_, ivx, g_.barstart, t, ip == 1);
        } else if (d != 0 && open_[slot] != 0) {
            g_.xtlast[open_[slot]] = k;
            open_[slot] = 0;
            xtuplet_beam_closes(st_, ivx, d);
        }
    }

    KorbState& st_;
    BarGrid& g_;
    const VoiceOrder& order_;
    std::array<int, gridvoices + 1> next_note_{};
    std::array<int, gridvoices + 1> next_time_{};
    std::array<int, gridvoices + 1> open_{};   // xtuplet open in the voice, 0 none
};

void set_steps(KorbState& st) {
    BarGrid& g = st.grid;
    // Events that sound together get step 0, except the last of them, which holds the distance to
    // the next time. The final event has no successor and takes its own duration.
    for (int k = 1; k < g.nevent; ++k) g.evstep[k] = g.evtime[k + 1] - g.evtime[k];
    if (g.nevent > 0) g.evstep[g.nevent] = st.notes.notedur[g.evvoice[g.nevent]][g.evnote[g.nevent]];
}

int& nflag1_of(KorbState& st, int k) { return st.notes.nflag1[st.grid.evvoice[k]][st.grid.evnote[k]]; }
int& nflag2_of(KorbState& st, int k) { return st.notes.nflag2[st.grid.evvoice[k]][st.grid.evnote[k]]; }
int ornword_of(const KorbState& st, int k) { return st.notes.ornword[st.grid.evvoice[k]][st.grid.evnote[k]]; }

// Voice 1 marks that need a segment of their own: repeats, double and final
// bars, key changes and segni.
bool bar_mark_before(KorbState& st, int k) {
    if (st.grid.evvoice[k] != 1) return false;
    int f2 = nflag2_of(st, k);
    return has(f2, nflag2::left_repeat) || has(f2, nflag2::right_repeat) || has(f2, nflag2::double_bar) ||
           has(f2, nflag2::final_bar) || has(nflag1_of(st, k), nflag1::key_change) ||
           has(ornword_of(st, k), ornword::segno);
}

// A clef change breaks the segment before the first of the events that sound
// with it; the clef-group mark moves to the event that now opens the segment.
// Returns the event after which the break falls (0: no break needed).
int clef_break(KorbState& st, int first, int k) {
    int m = k;
    while (m >= first && st.grid.evstep[m] == 0) --m;
    int& mark = nflag2_of(st, k + 1);
    // Cleared before the mark is set again, because the event that opens the segment may be this
    // same one.
    clear(mark, nflag2::clef_time_mark);
    // If events 4, 5 and 6 sound together and 6 has the clef, the walk back stops at 3: the mark
    // goes to 4 and the break falls after 3. If it runs past first, the segment already begins
    // with these events and needs no break.
    int opener = m >= first ? m + 1 : first;
    set(nflag2_of(st, opener), nflag2::clef_time_mark);
    return m >= first ? m : 0;
}

void close_segment(BarGrid& g, int s) {
    g.segstart[s] = g.evtime[g.segfirst[s]];
    g.segmacro[s] = segmacro_of_step(g.segstep[s]);
}

void cut_segments(KorbState& st) {
    BarGrid& g = st.grid;
    // k is the event reached, while seglast is the last event certain to belong to the segment.
    // Steps 16, 16, 0, 8, 8 give events 1 to 2 with step 16 and events 3 to 5 with step 8.
    int s = 1, k = 1;
    g.segfirst[1] = 1;
    g.segstep[1] = 0;
    g.seglast[1] = 1;
    for (;;) {
        bool ends = k >= g.nevent;
        if (!ends && bar_mark_before(st, k + 1)) ends = true;
        if (!ends && has(nflag2_of(st, k + 1), nflag2::clef_time_mark)) {
            int m = clef_break(st, g.segfirst[s], k);
            // The cut may lie before k, so k goes back to it and the events after it open the next
            // segment.
            if (m > 0) ends = true, k = m;
        }
        bool close = false;
        if (ends) {
            if (g.segstep[s] == 0) g.segstep[s] = g.evstep[k];
            g.seglast[s] = k;
            close = true;
        } else if (g.segstep[s] == 0) {
            // The first nonzero step becomes the step of the segment; simultaneous events before
            // it are passed over.
            g.segstep[s] = g.evstep[k];
            if (g.segstep[s] != 0) g.seglast[s] = k;
            else ++k;
        } else if (g.evstep[k + 1] == 0) {
            // Events of step 0 are passed without moving seglast, because they belong here only if
            // the step after them matches. If it does not, the next segment starts with them.
            ++k;
        } else if (g.evstep[k + 1] == g.segstep[s]) {
            g.seglast[s] = ++k;
        } else {
            close = true;
        }
        if (!close) continue;
        close_segment(g, s);
        if (g.seglast[s] >= g.nevent) break;
        ++s;
        g.segfirst[s] = g.seglast[s - 1] + 1;
        k = g.segfirst[s];
        g.segstep[s] = g.evstep[k];
        g.seglast[s] = k;
    }
    g.nseg = s;
}

// Splits segment s after event j; the new segment s+1 keeps the step and group.
void split_after(BarGrid& g, int s, int j) {
    if (g.nseg >= maxevents) kor::error_stop("More than 200 segments in one bar");
    // Runs from the top down so that no segment is overwritten before it has been moved.
    for (int t = g.nseg; t > s; --t) {
        g.segfirst[t + 1] = g.segfirst[t];
        g.seglast[t + 1] = g.seglast[t];
        g.segstart[t + 1] = g.segstart[t];
        g.segstep[t + 1] = g.segstep[t];
        g.segmacro[t + 1] = g.segmacro[t];
    }
    ++g.nseg;
    g.segstep[s + 1] = g.segstep[s];
    g.segmacro[s + 1] = g.segmacro[s];
    g.seglast[s + 1] = g.seglast[s];
    g.seglast[s] = j;
    g.segfirst[s + 1] = j + 1;
    g.segstart[s + 1] = g.evtime[j + 1];
}

[[noreturn]] void off_grid() { kor::plain_stop("Should not BEEE here!"); }

// Gives every xtuplet segments of its own: one starts at the xtuplet's start
// and one ends at its end.
void xtuplet_segments(KorbState& st) {
    BarGrid& g = st.grid;
    int s = 1, laststart = -1;
    for (int x = 1; x <= g.nxtup; ++x) {
        // Xtuplets of different voices with the same start share a segment, and the first of them
        // has already placed its beginning.
        if (x > 1 && g.xtstart[x] == laststart) continue;
        laststart = g.xtstart[x];
        int first = g.xtfirst[x];
        // An xtuplet of another voice may start before the segment reached at
        // the previous xtuplet's end: go back to the segment that holds it.
        while (s > 1 && g.segfirst[s] > first) --s;
        while (s < g.nseg && g.seglast[s] < first) ++s;
        if (g.segstart[s] < g.xtstart[x]) {
            // For voices above 1, the cut moves back over other notes at the same time, so that
            // they go into the xtuplet's segment with it.
            int j = first - 1;
            if (g.evvoice[first] > 1)
                while (j > g.segfirst[s] && g.evtime[j] == g.xtstart[x]) --j;
            split_after(g, s, j);
            ++s;
        }
        // Consecutive xtuplets in the same segment are recorded once.
        if (g.nxtseg == 0 || g.xtseg[g.nxtseg] != s) g.xtseg[++g.nxtseg] = s;
        int last = g.xtlast[x];
        // The last note carries the full length, so its time plus its duration is the end of the
        // xtuplet.
        int end = g.evtime[last] + st.notes.notedur[g.evvoice[last]][g.evnote[last]];
        while (g.evtime[g.seglast[s]] + g.segstep[s] < end) {
            if (s >= g.nseg) off_grid();
            ++s;
        }
        if (g.evtime[g.seglast[s]] + g.segstep[s] == end) continue;
        // Looks for the event after which the xtuplet ends. With step 16, events at 0, 16, 32 and
        // 48 and an end at 32, the split falls after the event at 16. If no event fits, the end
        // lies off the grid and the run stops.
        int j = g.seglast[s] - 1;
        while (j >= g.segfirst[s] && g.evtime[j] + g.segstep[s] != end) --j;
        if (j < g.segfirst[s]) off_grid();
        split_after(g, s, j);
        ++s;
    }
}

}  // namespace

namespace {

int group_index(int step) {
    // Inverts the macro lengths, 0.69315 being the natural logarithm of 2: step 16 gives 9.3 and
    // so 9, step 24 gives 10.47 and so 10. Longer steps are held at 15.
    int index = static_cast<int>(2.0f * std::log(static_cast<float>(step)) / 0.69315f + 1.3f);
    return index > 15 ? 15 : index;
}

}  // namespace

// Steps up to a breve come from a table worked out once with the same sum.
int segmacro_of_step(int step) { return step < 1 ? 1 : from_count_table<group_index, 128>(step); }

std::string_view notegroup_name(int index) {
    // Numbers outside 1 to 15 fall back to the last name, so the result is never empty.
    return index >= 1 && index <= 15 ? group_names[index] : group_names[15];
}

void build_bar_grid(KorbState& st, int ibar) {
    BarGrid& g = st.grid;
    g.nevent = g.nseg = g.nxtup = g.nxtseg = 0;
    g.nlast.fill(0);
    g.noteoffset.fill(0);
    clear_arpeggios(st);
    // Has to be set before the merge, which passes it on when an xtuplet beam opens.
    g.barstart = bar_times(st, ibar).start;
    VoiceOrder order = voice_order(st);
    set_nlast(st, order, ibar);
    Merger(st, order).run();
    // A bar without notes ends here with no segments, since cutting assumes that event 1 exists.
    if (g.nevent == 0) return;
    set_steps(st);
    cut_segments(st);
    xtuplet_segments(st);
    // Lets later code get from a note to its event. Splitting segments does not renumber events,
    // so the numbers hold.
    for (int k = 1; k <= g.nevent; ++k) set(nflag1_of(st, k), nflag1::event, k);
}

}  // namespace korb
