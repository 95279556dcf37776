// Which staff a voice is written on: a staff's first voice, or the second
// voice some staves carry.
#pragma once

#include "second-pass/state/korb_state.hpp"

namespace korb {

// Prints "Trouble finding iv!, ivx,nvmx,ivmx:" with the voice tables and stops.
[[noreturn]] void voice_on_no_staff(const KorbState& st, int ivx);

// The staff that holds voice ivx (asked for at every event: inline). A voice
// on no staff stops with voice_on_no_staff.
inline int staff_of_voice(const KorbState& st, int ivx) {
    const NoteRecords& n = st.notes;
    for (int iv = 1; iv <= st.score.nv; ++iv)
        for (int kv = 1; kv <= n.nvmx[iv] && kv <= 2; ++kv)
            if (n.ivmx[iv][kv] == ivx) return iv;
    voice_on_no_staff(st, ivx);
}

}  // namespace korb
