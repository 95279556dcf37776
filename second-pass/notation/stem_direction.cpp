// Which way stems and slurs point when no beam decides it.
#include "second-pass/notation/stem_direction.hpp"

#include "common/bits.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

char direction_test(float x, int m, bool midlineflag) {
    const float diff = x - static_cast<float>(m);
    if (diff < -0.001f) return 'u';
    if (diff >= 0.001f) return 'l';
    return midlineflag && m == 23 ? 'u' : 'l';
}

char stem_direction(const KorbState& st, int iv, int ivx, int ip) {
    const NoteRecords& nr = st.notes;
    const int flags = nr.nflag2[ivx][ip];
    if (has(flags, nflag2::stem_given)) return has(flags, nflag2::stem_up) ? 'u' : 'l';
    if (nr.nvmx[iv] == 2) return ivx > st.score.nv ? 'u' : 'l';
    return direction_test(static_cast<float>(nr.pitchlev[ivx][ip]), middle_line_level(st, iv, ivx, ip),
                          st.cmds.midlineflag);
}

char slur_letter(int level, int mid, bool midlineflag) {
    if (level < mid || (level == mid && midlineflag && mid == 23)) return 'd';
    return 'u';
}

void toggle_midline(KorbState& st) { st.cmds.midlineflag = !st.cmds.midlineflag; }

}  // namespace korb
