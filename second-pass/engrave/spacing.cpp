/*
 * Collects the extra skips a bar needs in front of its notes and measures the natural space a note
 * already has. After start_bar_spacing has reset the state, the pre-scan of each segment records
 * what is lacking through add_bar_skip or add_voice_skip. Widths worked out there also enter the
 * system totals sysfixed and sysnatural, while widths from the user-space tables enter the lists
 * alone. Merging looks only at the last list entry, so calls for one time or note must follow one
 * another.
 */
#include "second-pass/engrave/spacing.hpp"

#include <algorithm>

#include "common/console.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

void start_bar_spacing(KorbState& st) {
    SpacingState& sp = st.space;
    sp.asktime.clear();
    sp.barask.clear();
    sp.asx.clear();
    sp.xtscale = 0;
    sp.startmode = false;
    sp.xtenters = false;
    sp.xtsegnext = 1;
    sp.xtvoices = 0;
    sp.prevxt = false;
    // These factors multiply widths, so 1 leaves a column as it is; xtuplet_scaling copies notefac
    // into prevfac at each segment.
    std::fill(sp.notefac.begin(), sp.notefac.end(), 1.0f);
    std::fill(sp.prevfac.begin(), sp.prevfac.end(), 1.0f);
    std::fill(sp.xtvoice.begin(), sp.xtvoice.end(), false);
    std::fill(sp.xtn.begin(), sp.xtn.end(), 0);
    std::fill(sp.trail.begin(), sp.trail.end(), 0.0f);
    std::fill(sp.gracedeficits.begin(), sp.gracedeficits.end(), 0.0f);
    std::fill(sp.gracenats.begin(), sp.gracenats.end(), 0.0f);
    sp.trailflag = false;
    sp.gracedeficit = 0.0f;
    sp.gracedeficitnat = 0.0f;
}

namespace {

// The user space voice ivx wrote at block time t, 0 when none.
int user_space_at(const NoteRecords& n, int t, int ivx) {
    for (int j = 1; j <= n.nuspace && j <= maxuspaces; ++j)
        if (n.uspacetime[j] == t && n.uspacevoice[j] == ivx) return j;
    return 0;
}

int user_space_of_note(const NoteRecords& n, int note, int ivx) {
    for (int j = 1; j <= n.nuxspace && j <= maxuspaces; ++j)
        if (n.uxspacenote[j] == note && n.uxspacevoice[j] == ivx) return j;
    return 0;
}

}  // namespace

void add_user_bar_skip(KorbState& st, int time, int ivx) {
    SpacingState& sp = st.space;
    // The table holds block times, so a bar time of 16 in a bar that starts at 64 is looked up as
    // 80.
    const int j = user_space_at(st.notes, time + st.grid.barstart, ivx);
    if (j == 0) kor::error_stop("You should note BEEE here in addask!");
    const float w = st.notes.uspacewidth[j];
    if (!sp.asktime.empty() && sp.asktime.back() == time) {
        sp.barask.back().width += w;
    } else {
        sp.asktime.push_back(time);
        sp.barask.push_back({w, 0.0f});
    }
}

void add_bar_skip(KorbState& st, int time, float width, float natural) {
    SpacingState& sp = st.space;
    const bool same = !sp.asktime.empty() && sp.asktime.back() == time;
    // A skip at least as wide at this time already covers the need: with 12 recorded, asking for
    // 10 changes neither list nor totals.
    if (same && sp.barask.back().width >= width) return;
    if (same) {
        sp.barask.back() = {width, natural};
    } else {
        sp.asktime.push_back(time);
        sp.barask.push_back({width, natural});
    }
    st.score.sysfixed += width;
    st.score.sysnatural += natural;
}

void add_voice_skip(KorbState& st, int ip, int ivx, float width, float natural, bool fromtable) {
    SpacingState& sp = st.space;
    if (fromtable) {
        const int j = user_space_of_note(st.notes, ip + st.grid.noteoffset[ivx], ivx);
        if (j == 0) kor::error_stop("You should not BEEE here in addasx!");
        const float w = st.notes.uxspacewidth[j];
        if (!sp.asx.empty() && sp.asx.back().note == ip && sp.asx.back().voice == ivx) {
            sp.asx.back().width += w;
        } else {
            sp.asx.push_back({ip, ivx, w, 0.0f});
        }
        return;
    }
    sp.asx.push_back({ip, ivx, width, natural});
    st.score.sysfixed += width;
    st.score.sysnatural += natural;
}

float space_before_note(const KorbState& st, int ip, int ivx, int k, int s, int reptime) {
    const BarGrid& g = st.grid;
    const ScoreState& sc = st.score;
    if (ip <= 1 || g.evtime[k] == reptime) return sc.afterruleskip;
    int t = g.evtime[k];
    const int t0 = t - st.notes.notedur[ivx][ip - 1];
    float space = 0.0f;
    // Walks back from segment s, adding whole columns until it reaches t0, the start of the note
    // before. With t = 24, t0 = 8, segment 2 starting at 16 with step 8 and segment 1 at 0 with
    // step 4, it adds one column of 8, then two of 4.
    for (int j = s;; --j) {
        if (j < 1) kor::plain_stop("Problem in eskb4.  Send files to Dr. Vell");
        const int step = g.segstep[j];
        const float col = column_width(sc, static_cast<float>(step));
        if (g.segstart[j] > t0) {
            if (step > 0) space += col * static_cast<float>((t - g.segstart[j]) / step);
            t = g.segstart[j];
        } else {
            if (step > 0) space += col * static_cast<float>((t - t0) / step);
            return space;
        }
    }
}

}  // namespace korb
