// The middle line of a staff at a note: the clef in force there decides
// which pitch level sits on the staff's middle line (35 treble ... 23 bass).
// Every note writer asks for it, several times a note: it is inline.
#pragma once

#include "common/bits.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

// `ncmid_at`: middle-line level of staff iv at a block time (duration units
// from the start of the block). The clef at the block start holds until the
// first clef change of the block.
inline int middle_line_at(const KorbState& st, int iv, int blocktime) {
    const NoteRecords& n = st.notes;
    for (int k = n.nclefchange[iv]; k >= 1; --k)
        if (n.cleftime[iv][k] <= blocktime) return n.clefpos[iv][k];
    return n.clefpos[iv][0];
}

// `ncmid`: the same at note ip of voice ivx of the bar being engraved (the
// note's event time must already be in the grid).
inline int middle_line_level(const KorbState& st, int iv, int ivx, int ip) {
    const int ev = get(st.notes.nflag1[ivx][ip], nflag1::event);
    const int t = (ev >= 1 && ev <= st.grid.nevent) ? st.grid.evtime[ev] : 0;
    return middle_line_at(st, iv, st.grid.barstart + t);
}

}  // namespace korb
