#include "second-pass/notation/voice_staff.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

int staff_of_voice(const KorbState& st, int ivx) {
    const NoteRecords& n = st.notes;
    for (int iv = 1; iv <= st.score.nv; ++iv)
        for (int kv = 1; kv <= n.nvmx[iv] && kv <= 2; ++kv)
            if (n.ivmx[iv][kv] == ivx) return iv;
    kor::console().line("Trouble finding iv!, ivx,nvmx,ivmx:" + kor::free_int(ivx) + kor::free_int(n.nvmx[1]) +
                        kor::free_int(n.nvmx[2]));
    kor::console().line(kor::free_int(n.ivmx[1][1]) + kor::free_int(n.ivmx[1][2]) + kor::free_int(n.ivmx[2][1]) +
                        kor::free_int(n.ivmx[2][2]));
    kor::plain_stop();
}

}  // namespace korb
