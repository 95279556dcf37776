/*
 * Works out how far a voice's last note stands out and leaves the result in the shared spacing
 * state. trailing_factor first rules out voices whose last note does not fill just the final
 * column, then picks the short or long rule by that column's step.
 */
#include "second-pass/engrave/trailing_factor.hpp"

#include "common/bits.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// Clearing the lowest set bit leaves 0 for a plain length such as 8, but 8 for a dotted 12.
bool power_of_two(int d) { return d > 0 && (d & (d - 1)) == 0; }

// Index of the voice's last beam when it ends at note ip, else 0.
int last_beam_ending_at(const BeamTables& bt, int ivx, int ip) {
    const int nb = bt.nbeams[ivx];
    if (nb < 1 || nb > beams_per_bar) return 0;
    return bt.beamlast[ivx][nb] == ip ? nb : 0;
}

float short_note_factor(const KorbState& st, int iv, int ivx, int ip) {
    const NoteRecords& n = st.notes;
    const int dur = n.notedur[ivx][ip];
    const int beam = last_beam_ending_at(st.beams, ivx, ip);
    const char stem = beam != 0 ? st.beams.beamdir[ivx][beam] : stem_direction(st, iv, ivx, ip);
    const bool rest = has(n.nflag3[ivx][ip], nflag3::rest);
    if ((rest || stem != 'u') && power_of_two(dur)) return 0.0f;
    // Only up-stemmed notes get here undotted: under a beam they carry no flag, so they need less
    // than the 0.7 below.
    if (beam != 0 && power_of_two(dur)) return 0.5f;
    return 0.7f;
}

float long_note_factor(const KorbState& st, int iv, int ivx, int ip) {
    const int dur = st.notes.notedur[ivx][ip];
    if (!power_of_two(dur)) return 0.7f;
    if (dur >= 64) return 0.0f;
    return stem_direction(st, iv, ivx, ip) == 'u' ? 0.5f : 0.0f;
}

}  // namespace

void trailing_factor(KorbState& st, int iv, int ivx) {
    SpacingState& sp = st.space;
    const BarGrid& g = st.grid;
    const int ip = g.nlast[ivx];
    float& trail = sp.trail[ivx];
    trail = 0.0f;
    if (ip < 1 || ip > maxnotes || g.nseg < 1 || sp.xtvoice[ivx]) return;
    const int step = g.segstep[g.nseg];
    // A note of another length, say 16 against a final step of 8, does not begin at the last
    // column.
    if (st.notes.notedur[ivx][ip] != step) return;
    trail = step < 16 ? short_note_factor(st, iv, ivx, ip) : long_note_factor(st, iv, ivx, ip);
    if (has(st.notes.nflag3[ivx][ip], nflag3::chord_has_right)) trail = 1.0f;
    // Only ever raised here, so one voice is enough to keep it set for the bar.
    if (trail > 0.0f) sp.trailflag = true;
}

}  // namespace korb
