/*
 * Decides how far a note's dot moves and writes the macro text for it. An automatic shift and the
 * user's own are added into one text when both apply. The user's shifts lie in a list per voice,
 * read through st.bar.dotptr, so notes must be written in the order their shifts were stored.
 */
#include "second-pass/notes/dot_shift.hpp"

#include <cmath>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

std::string dot_value(float value) {
    // Rounded to tenths first, so that the width fits the printed digits and -0.04 comes out as
    // ".0" without a sign; -2.0 takes four columns.
    float mag = static_cast<float>(static_cast<int>(std::fabs(value) * 10.0f + 0.5f)) / 10.0f;
    float r = value < 0.0f && mag != 0.0f ? -mag : mag;
    int w = mag < 1.0f ? 2 : mag < 10.0f ? 3 : mag < 100.0f ? 4 : 5;
    if (r < 0.0f) ++w;
    return kor::fw(r, w, 1);
}

std::string dot_shift_text(float x, float y, int d) {
    return "\\makeatletter\\def\\C@Point#1#2{\\KORpt{" + dot_value(x) + "}{" + dot_value(y) + "}" +
           kor::iw(d, 1) + "}\\makeatother";
}

bool auto_dot_shift(const KorbState& st, int iv, int ivx, int dur, int lev, int mid) {
    bool dotted = dur > 0 && (dur & (dur - 1)) != 0;
    int diff = lev - mid;
    // An even distance, also a negative one, puts the note on a staff line or a ledger line.
    return st.cmds.autodotshift && st.notes.nvmx[iv] == 2 && ivx == st.notes.ivmx[iv][1] && dotted &&
           diff % 2 == 0;
}

void write_dot_shifts(KorbState& st, int iv, int ivx, int ip) {
    NoteRecords& n = st.notes;
    bool own = has(n.nflag3[ivx][ip], nflag3::dot_shifted);
    // Most notes have neither shift: the middle line is looked up only where
    // an automatic shift can apply.
    const bool maybe = st.cmds.autodotshift && n.nvmx[iv] == 2;
    if (!own && !maybe) return;
    bool rest = has(n.nflag3[ivx][ip], nflag3::rest);
    int d = has(n.nflag2[ivx][ip], nflag2::double_dot) ? 1 : 0;
    int& next = st.bar.dotptr[ivx];
    if (own && (next + 1 > n.ndotshift[ivx] || next + 1 > maxdotshifts))
        kor::error_stop("More shifted dots than were read in this voice");
    if (!rest && maybe &&
        auto_dot_shift(st, iv, ivx, n.notedur[ivx][ip], n.pitchlev[ivx][ip], middle_line_level(st, iv, ivx, ip))) {
        // The pointer has not moved yet, so next + 1 is this note's entry. An own shift of 1.0
        // becomes -1.0 in the list, so each note may be handled only once.
        if (own) n.dotshiftx[ivx][next + 1] -= 2.0f;
        else st.out.appendout(dot_shift_text(-2.0f, 0.0f, d));
    }
    if (!own) return;
    ++next;
    st.out.appendout(dot_shift_text(n.dotshiftx[ivx][next], n.dotshifty[ivx][next], d));
}

}  // namespace korb
