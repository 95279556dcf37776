/*
 * Finds a staff's middle line at a note by turning its event into a block time.
 */
#include "second-pass/notation/middle_line.hpp"

#include "common/bits.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

int middle_line_at(const KorbState& st, int iv, int blocktime) {
    const NoteRecords& n = st.notes;
    // Going backwards, the first match is the latest change, provided cleftime rises with k.
    for (int k = n.nclefchange[iv]; k >= 1; --k)
        if (n.cleftime[iv][k] <= blocktime) return n.clefpos[iv][k];
    return n.clefpos[iv][0];
}

int middle_line_level(const KorbState& st, int iv, int ivx, int ip) {
    int ev = get(st.notes.nflag1[ivx][ip], nflag1::event);
    // An event outside the grid counts as the bar's start.
    int t = (ev >= 1 && ev <= st.grid.nevent) ? st.grid.evtime[ev] : 0;
    return middle_line_at(st, iv, st.grid.barstart + t);
}

}  // namespace korb
