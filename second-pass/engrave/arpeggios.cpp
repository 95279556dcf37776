/*
 * Joins two notes that sound at the same time into one arpeggio sign. The first call for a time
 * only stores its note in st.marks.arps; the second finds it there, works out the lowest level and
 * the height, and writes the sign. build_bar_grid clears the list at the start of each bar, so a
 * note left without a partner is not matched in a later one.
 */
#include "second-pass/engrave/arpeggios.hpp"

#include <algorithm>
#include <cstdlib>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/driver/korb_state.hpp"

namespace korb {
namespace {

// A small number as one digit, or in braces when it needs more room.
std::string arp_number(int v, bool maybe_negative) {
    // 7 is written bare, 12 as {12}, and -12 gets three places to hold its sign.
    if (v >= 0 && v <= 9) return kor::iw(v, 1);
    return "{" + kor::iw(v, maybe_negative && v < -9 ? 3 : 2) + "}";
}

}  // namespace

void clear_arpeggios(KorbState& st) { st.marks.arps.clear(); }

void write_arpeggio(KorbState& st, int xinsnow, int iv, int nolev, int ncm) {
    std::vector<PendingArpeggio>& arps = st.marks.arps;
    PendingArpeggio* first = nullptr;
    for (PendingArpeggio& a : arps) {
        if (a.arptime == xinsnow) {
            first = &a;
            break;
        }
    }
    if (first == nullptr) {
        arps.push_back({xinsnow, iv, nolev, ncm});
        return;
    }
    int levbot = 0, m = 0;
    if (first->arpstaff == iv) {
        // Levels 30 and 35 with ncm 30 give a bottom of 3 and a height m of 6, both end levels
        // being counted.
        levbot = std::min(first->levar1, nolev) - ncm + 3;
        m = std::abs(first->levar1 - nolev) + 1;
    } else {
        // From a note on the other staff: count the levels between the staves.
        float interstaff = st.score.interstaff;
        int d = kor::nearest(2.0f * interstaff);
        levbot = first->levar1 - first->ncmar1 - d + 3;
        m = (nolev - ncm) - levbot + 4;
        kor::console().line("xinsnow,levar1,ncmar1,levbot,nolev,ncm:");
        kor::console().line(kor::fw(interstaff, 5, 1) + kor::iw(first->levar1, 5) + kor::iw(first->ncmar1, 5) +
                            kor::iw(levbot, 5) + kor::iw(nolev, 5) + kor::iw(ncm, 5));
    }
    // An even height takes the raised form. Heights 5 and 6 both give n = 3, the first as arpeggio
    // and the second as raisearp.
    std::string name = m % 2 == 0 ? "raisearp" : "arpeggio";
    int n = (m + 1) / 2;
    st.out.appendout("\\" + name + arp_number(levbot, true) + arp_number(n, false));
    // Marks the pair as used, so a third note at this time starts a new pair instead of joining
    // the old one.
    first->arptime = -1;
}

}  // namespace korb
