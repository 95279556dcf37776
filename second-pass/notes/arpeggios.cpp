#include "second-pass/notes/arpeggios.hpp"

#include <algorithm>
#include <cstdlib>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// The lowest level of the sign: one digit from 0 to 9, otherwise in braces.
std::string arp_bottom(int levbot) {
    if (levbot >= 0 && levbot <= 9) return kor::iw(levbot, 1);
    return "{" + kor::iw(levbot, levbot < -9 ? 3 : 2) + "}";
}

// The sign's length in pairs of levels: one digit up to 9, else in braces.
std::string arp_count(int n) { return n <= 9 ? kor::iw(n, 1) : "{" + kor::iw(n, 2) + "}"; }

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
    std::string name = m % 2 == 0 ? "raisearp" : "arpeggio";
    int n = (m + 1) / 2;
    st.out.appendout("\\" + name + arp_bottom(levbot) + arp_count(n));
    first->arptime = -1;
}

}  // namespace korb
