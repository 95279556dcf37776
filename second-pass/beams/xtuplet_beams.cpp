// Xtuplets that are not inside a forced beam get a beam of their own.
#include "second-pass/beams/xtuplet_beams.hpp"

#include "common/console.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// Is a forced beam of the voice open where the xtuplet starts?
bool inside_forced_beam(const NoteRecords& nr, int ivx, int barstart, int now, bool first_event) {
    for (int k = 1; k <= nr.nfbeam[ivx]; ++k) {
        const int start = nr.fbeamstart[ivx][k];
        if (first_event ? start == barstart : start <= now && now < nr.fbeamend[ivx][k]) return true;
    }
    return false;
}

}  // namespace

void xtuplet_beam_opens(KorbState& st, int ivx, int barstart, int t, bool first_event) {
    NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    bt.xtbeam[ivx] = 0;
    const int now = barstart + t;
    if (inside_forced_beam(nr, ivx, barstart, now, first_event)) return;
    if (nr.nfbeam[ivx] >= maxfbeams)
        kor::error_stop("Too many beams in voice " + number_text(ivx) + " of one block");

    // The new beam goes after every beam that starts no later; later ones move up.
    int k = nr.nfbeam[ivx] + 1;
    while (k > 1 && nr.fbeamstart[ivx][k - 1] > now) {
        nr.fbeamstart[ivx][k] = nr.fbeamstart[ivx][k - 1];
        nr.fbeamend[ivx][k] = nr.fbeamend[ivx][k - 1];
        nr.fbeamdir[ivx][k] = nr.fbeamdir[ivx][k - 1];
        --k;
    }
    nr.fbeamstart[ivx][k] = now;
    nr.fbeamend[ivx][k] = now;
    nr.fbeamdir[ivx][k] = 'x';
    nr.nfbeam[ivx] += 1;
    bt.xtbeam[ivx] = k;
    bt.xtbeamstart[ivx] = now;
}

void xtuplet_beam_closes(KorbState& st, int ivx, int dur) {
    BeamTables& bt = st.beams;
    const int k = bt.xtbeam[ivx];
    if (k == 0) return;
    st.notes.fbeamend[ivx][k] = bt.xtbeamstart[ivx] + dur;
    bt.xtbeam[ivx] = 0;
}

}  // namespace korb
