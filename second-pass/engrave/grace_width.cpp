/*
 * Weighs the width of a grace group, counted in noteheads, against the room behind a voice's last
 * note. The fit test runs voice by voice while the bar is engraved and leaves its results in the
 * spacing state; the pass at the bar's end reduces them to one pair.
 */
#include "second-pass/engrave/grace_width.hpp"

#include <algorithm>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

int find_grace_group(const KorbState& st, int ivx, int blocknote) {
    const NoteRecords& n = st.notes;
    for (int g = 1; g <= std::min(n.ngrace, maxgraces); ++g)
        if (n.gracevoice[g] == ivx && n.gracenote[g] == blocknote) return g;
    return 0;
}

int find_last_grace_group(const KorbState& st, int ivx, int blocknote) {
    const NoteRecords& n = st.notes;
    int last = 0;
    for (int g = 1; g <= std::min(n.ngrace, maxgraces); ++g)
        if (n.gracevoice[g] == ivx && n.gracenote[g] == blocknote) last = g;
    return last;
}

float grace_group_units(const KorbState& st, int g, int fromnote) {
    const NoteRecords& n = st.notes;
    const int count = n.ngracenotes[g];
    if (count == 1) return 1.3333f;
    float units = static_cast<float>(count) * 1.0f;
    // With accidentals on the first and third of three notes, the sum is 3.8 from note 1 but 3.4
    // from note 2.
    for (int j = fromnote; j <= count; ++j) {
        const int at = n.gracefirst[g] + j - 1;
        if (at >= 1 && at <= maxgracenotes && n.graceacc[at] > 0) units += 0.4f;
    }
    return units;
}

void after_grace_fit(KorbState& st, int ivx, int ip, int k, int s) {
    const BarGrid& grid = st.grid;
    const ScoreState& sc = st.score;
    SpacingState& sp = st.space;
    // Grace records count notes through the block, so the bar's index needs the voice's offset.
    const int g = find_last_grace_group(st, ivx, ip + grid.noteoffset[ivx]);
    if (g == 0) kor::error_stop("Problem finding grace index at \"do 77\"");
    float a = 0.0f;
    for (int j = s; j <= grid.nseg; ++j) {
        // Only the note's own segment is cut short at the front: step 16 from time 48 to 64 adds
        // one column width.
        const int start = j == s ? grid.evtime[k] : grid.segstart[j];
        const int end = j < grid.nseg ? grid.segstart[j + 1] : sc.lenbar;
        const int step = grid.segstep[j];
        if (step > 0)
            a += column_width(sc, static_cast<float>(step)) * static_cast<float>(end - start) /
                 static_cast<float>(step);
    }
    const float available = sc.ptsperunit * a - sc.headwidth;
    const float units = grace_group_units(st, g, 1);
    if (g < static_cast<int>(sp.gracewidth.size())) sp.gracewidth[g] = units * sc.headwidth;
    const float needed = (units + 0.5f) * sc.headwidth;
    if (available >= needed) {
        sp.gracedeficits[ivx] = 0.0f;
        return;
    }
    // The full width needed is stored, not the amount missing.
    sp.gracedeficits[ivx] = needed;
    sp.gracenats[ivx] = a;
    int& flags = st.notes.nflag1[ivx][ip];
    // Runs before grace_after_note for the same note, which therefore finds the changed kind.
    if (!has(flags, nflag1::grace_after_w)) return;
    clear(flags, nflag1::grace_after_w);
    set(flags, nflag1::grace_after_a);
}

void keep_grace_deficits(KorbState& st) {
    SpacingState& sp = st.space;
    const NoteRecords& n = st.notes;
    for (int ivx = 1; ivx <= maxvoices; ++ivx) {
        const int last = st.grid.nlast[ivx];
        if (last < 1 || last > maxnotes) continue;
        // The fit test writes entries only for such notes; an older value must not count.
        if (!has_any(n.nflag1[ivx][last], nflag1::grace_after)) continue;
        if (sp.gracedeficits[ivx] <= 0.0f) continue;
        sp.trailflag = true;
        // On a tie the lower voice stays, and the natural width always comes from the winning
        // voice.
        if (sp.gracedeficits[ivx] > sp.gracedeficit) {
            sp.gracedeficit = sp.gracedeficits[ivx];
            sp.gracedeficitnat = sp.gracenats[ivx];
        }
    }
}

}  // namespace korb
