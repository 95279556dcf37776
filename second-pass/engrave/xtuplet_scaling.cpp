#include "second-pass/engrave/xtuplet_scaling.hpp"

#include <algorithm>

#include "second-pass/notation/column_width.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// The voices of the system, staves in order and a staff's first voice first.
template <class F>
void each_voice(const KorbState& st, F f) {
    const NoteRecords& n = st.notes;
    for (int iv = 1; iv <= st.score.nv; ++iv)
        for (int kv = 1; kv <= std::min(n.nvmx[iv], 2); ++kv)
            if (n.ivmx[iv][kv] >= 1 && n.ivmx[iv][kv] <= maxvoices) f(n.ivmx[iv][kv]);
}

int first_event(const BarGrid& g, int s, int ivx) {
    for (int k = g.segfirst[s]; k <= g.seglast[s]; ++k)
        if (g.evvoice[k] == ivx) return k;
    return 0;
}

bool any_xtvoice(const SpacingState& sp) {
    return std::any_of(sp.xtvoice.begin(), sp.xtvoice.end(), [](bool b) { return b; });
}

// What the segment's xtuplets look like: duration, end and natural width.
struct Xtuplet {
    bool allxt = true;   // every voice with an event here starts with an xtuplet
    int dur = 0;         // D, the xtuplet's whole duration
    int end = 0;
    int offset = 0;      // where another voice enters, from the segment start
};

// Step 2: the xtuplet voices, their note counts and the xtuplet's duration.
void find_xtuplet_voices(KorbState& st, int s, Xtuplet& x) {
    SpacingState& sp = st.space;
    const NoteRecords& n = st.notes;
    each_voice(st, [&](int ivx) {
        sp.notefac[ivx] = 1.0f;
        sp.xtvoice[ivx] = false;
        sp.xtn[ivx] = 0;
        const int k = first_event(st.grid, s, ivx);
        if (k == 0) return;
        const int ip = st.grid.evnote[k];
        if (n.notedur[ivx][ip] != 0) {
            x.allxt = false;
            return;
        }
        sp.xtvoice[ivx] = true;
        sp.xtvoices += 1;
        int count = 2;
        int j = ip + 1;
        for (; j <= std::min(100, maxnotes) && n.notedur[ivx][j] <= 0; ++j) ++count;
        sp.xtn[ivx] = count;
        sp.xtmax = std::max(sp.xtmax, count);
        if (j <= maxnotes) x.dur = n.notedur[ivx][j];
    });
}

// Step 4: a voice without the xtuplet whose next note starts before it ends.
void find_entering_voice(KorbState& st, int s, Xtuplet& x) {
    SpacingState& sp = st.space;
    const BarGrid& g = st.grid;
    if (!x.allxt || s >= g.nseg) return;
    each_voice(st, [&](int ivx) {
        if (sp.xtvoice[ivx]) return;
        const int k = first_event(g, s + 1, ivx);
        if (k != 0 && g.evtime[k] < x.end) {
            sp.xtenters = true;
            x.offset = g.evtime[k] - g.segstart[s];
        }
    });
}

// Step 6: the natural width the other voices have up to the xtuplet's end.
float others_width(KorbState& st, int s, const Xtuplet& x) {
    SpacingState& sp = st.space;
    const BarGrid& g = st.grid;
    float w = 0.0f;
    int j = s;
    if (sp.xtenters) {
        w = column_width(st.score, static_cast<float>(x.offset));
        sp.xtscale += 1;
        j = s + 1;
    }
    for (; j <= g.nseg; ++j) {
        const int step = g.segstep[j];
        const int columns = step > 0 ? (g.evtime[g.seglast[j]] - g.evtime[g.segfirst[j]]) / step + 1 : 1;
        w += column_width(st.score, static_cast<float>(step)) * static_cast<float>(columns);
        if (g.evtime[g.seglast[j]] + step >= x.end) break;
        sp.xtscale += 1;
    }
    return w;
}

void scale_xtuplet_segment(KorbState& st, int s) {
    SpacingState& sp = st.space;
    const BarGrid& g = st.grid;
    sp.startmode = true;
    sp.xtscale = 1;
    sp.xtmax = 0;
    sp.xtenters = false;
    Xtuplet x;
    find_xtuplet_voices(st, s, x);
    if (sp.xtmax == 0) {   // no voice starts the segment with the xtuplet: nothing to scale
        sp.startmode = false;
        sp.xtscale = 0;
        return;
    }
    const float xtmax = static_cast<float>(sp.xtmax);
    sp.xtnat = column_width(st.score, static_cast<float>(x.dur) / xtmax) * xtmax;
    const int which = std::clamp(sp.xtvoices, 1, std::max(g.nxtup, 1));
    x.end = g.xtstart[which] + x.dur;
    const float columns = column_width(st.score, static_cast<float>(g.segstep[s])) * xtmax;
    float q = columns > 0.0f ? sp.xtnat / columns : 1.0f;
    find_entering_voice(st, s, x);
    if (x.allxt && !sp.xtenters) {
        each_voice(st, [&](int ivx) {
            if (sp.xtvoice[ivx]) sp.notefac[ivx] = xtmax * q / static_cast<float>(sp.xtn[ivx]);
        });
        return;
    }
    const float w = others_width(st, s, x);
    sp.otherfac = 1.0f;
    if (sp.xtnat > w && w > 0.0f) sp.otherfac = sp.xtnat / w;
    else if (sp.xtnat > 0.0f) q = q * w / sp.xtnat;
    each_voice(st, [&](int ivx) {
        sp.notefac[ivx] = sp.xtvoice[ivx] ? xtmax * q / static_cast<float>(sp.xtn[ivx]) : sp.otherfac;
    });
}

}  // namespace

void xtuplet_scaling(KorbState& st, int s) {
    SpacingState& sp = st.space;
    const BarGrid& g = st.grid;
    sp.prevfac = sp.notefac;
    sp.prevxt = any_xtvoice(sp);
    if (g.nxtup > 0 && sp.xtsegnext <= g.nxtseg && g.xtseg[sp.xtsegnext] == s) {
        sp.xtsegnext += 1;
        scale_xtuplet_segment(st, s);
        return;
    }
    sp.startmode = false;
    if (sp.xtscale > 1) {
        each_voice(st, [&](int ivx) { sp.notefac[ivx] = sp.xtvoice[ivx] ? 1.0f : sp.otherfac; });
        sp.xtscale -= 1;
        return;
    }
    std::fill(sp.notefac.begin(), sp.notefac.end(), 1.0f);
    if (sp.prevxt) std::fill(sp.xtvoice.begin(), sp.xtvoice.end(), false);   // else none is set
    sp.xtscale = 0;
}

bool skips_into_xtuplet(const KorbState& st, int ivx) {
    const SpacingState& sp = st.space;
    return sp.startmode && sp.xtenters && !sp.xtvoice[ivx];
}

}  // namespace korb
