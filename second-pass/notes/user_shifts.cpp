/*
 * Writes horizontal offsets in pairs: the call before a note advances the voice's counter and
 * emits that entry, and the call after it emits the same entry negated, leaving the counter alone.
 */
#include "second-pass/notes/user_shifts.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

std::string user_shift_text(float v) {
    // Rounding the magnitude makes both texts of a pair cancel exactly: 1.26 gives 1.3 and -1.3.
    float mag = static_cast<float>(static_cast<int>(std::fabs(v) * 10.0f + 0.5f)) / 10.0f;
    v = v < 0.0f ? -mag : mag;
    int w = v < -9.95f ? 5 : (v < -0.95f || v > 9.95f) ? 4 : 3;
    return "\\off{" + kor::fw(v, w, 1) + "pt}";
}

void write_user_shift(KorbState& st, int ivx, bool before) {
    NoteRecords& nr = st.notes;
    if (ivx < 1 || ivx > maxvoices) return;
    int& k = nr.nushift[ivx];
    if (before) {
        if (k + 1 > maxushifts) kor::error_stop("More user shifts in a voice than the block holds");
        ++k;
    } else if (k < 1) {
        kor::error_stop("A user shift ends that never started");
    }
    float v = nr.ushift[ivx][k];
    st.out.appendout(user_shift_text(before ? v : -v));
}

}  // namespace korb
