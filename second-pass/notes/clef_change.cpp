/*
 * Keeps the current clef of each staff in st.score.cleflet and builds the texts for a change of
 * clef. An instrument's staves are announced together, so one changed staff rewrites the clefs of
 * its neighbours too.
 */
#include "second-pass/notes/clef_change.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

int clef_code(char letter) {
    if (letter >= '0' && letter <= '6') return letter - '0';
    switch (letter) {
        case 't': return 0;
        case 's': return 1;
        case 'm': return 2;
        case 'a': return 3;
        case 'n': return 4;
        case 'r': return 5;
        default: return 6;
    }
}

void write_clef_change(KorbState& st, int iv, int c) {
    ScoreState& sc = st.score;
    // Stored before the digits are gathered below, which read it back through clef_code.
    if (iv >= 1 && iv < static_cast<int>(sc.cleflet.size())) sc.cleflet[iv] = static_cast<char>('0' + c);
    int last = 0;
    for (int k = 1; k <= sc.noinst && k < static_cast<int>(sc.nstaves.size()); ++k) {
        int first = last + 1;
        last += sc.nstaves[k];
        if (iv < first || iv > last) continue;
        if (sc.nstaves[k] == 1) {
            st.out.line("\\setclef" + kor::iw(k, 1) + kor::iw(c, 1) + "%");
            return;
        }
        std::string digits;
        // With one staff in instrument 1 and two in instrument 2, staff 3 falls in the range 2 to
        // 3, giving "\setclef2" and two digits.
        for (int s = first; s <= last; ++s) digits += kor::iw(clef_code(sc.cleflet[s]), 1);
        st.out.line("\\setclef" + kor::iw(k, 1) + "{" + digits + "}%");
        return;
    }
    kor::console().line("");
    kor::error_stop("Should not be here in wsclef!");
}

std::string clef_macro(int c) {
    // Codes 1 to 4 give 0, 2, 4, 6, and codes 5 and 6 give 4 and 6, so code 3 becomes
    // "\korclef34".
    int n = c == 0 ? 2 : c <= 4 ? 2 * c - 2 : 2 * c - 6;
    return "\\korclef" + kor::iw(c, 1) + kor::iw(n, 1);
}

// From 9.95 on, one decimal rounds to 10.0, which needs the fourth column.
std::string clef_offset_points(float off) { return kor::fw(off, off < 9.95f ? 3 : 4, 1); }

}  // namespace korb
