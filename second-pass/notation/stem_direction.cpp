// Which way stems and slurs point when no beam decides it.
#include "second-pass/notation/stem_direction.hpp"

#include "second-pass/state/korb_state.hpp"

namespace korb {

char slur_letter(int level, int mid, bool midlineflag) {
    if (level < mid || (level == mid && midlineflag && mid == 23)) return 'd';
    return 'u';
}

void toggle_midline(KorbState& st) { st.cmds.midlineflag = !st.cmds.midlineflag; }

}  // namespace korb
