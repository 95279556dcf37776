// Which way stems and slurs point when no beam decides it.
// Asked for several times a note, the stem of a note is worked out inline.
#pragma once

#include "common/bits.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

// "u" or "l" for a (mean) pitch level x against the middle line m. Exactly on the
// line a bass staff (m = 23) points up while midlineflag is set, any other down.
inline char direction_test(float x, int m, bool midlineflag) {
    const float diff = x - static_cast<float>(m);
    if (diff < -0.001f) return 'u';
    if (diff >= 0.001f) return 'l';
    return midlineflag && m == 23 ? 'u' : 'l';
}

// Stem of single note ip of voice ivx on staff iv.
inline char stem_direction(const KorbState& st, int iv, int ivx, int ip) {
    const NoteRecords& nr = st.notes;
    const int flags = nr.nflag2[ivx][ip];
    if (has(flags, nflag2::stem_given)) return has(flags, nflag2::stem_up) ? 'u' : 'l';
    if (nr.nvmx[iv] == 2) return ivx > st.score.nv ? 'u' : 'l';
    return direction_test(static_cast<float>(nr.pitchlev[ivx][ip]), middle_line_level(st, iv, ivx, ip),
                          st.cmds.midlineflag);
}

// Slur letter of a single note at level on a staff with middle line mid: "d" or "u".
char slur_letter(int level, int mid, bool midlineflag);

// The "B" symbol: flips the middle-line flag.
void toggle_midline(KorbState& st);

}  // namespace korb
