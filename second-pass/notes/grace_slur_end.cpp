/*
 * Builds the closing slur text for a grace group; only a down stem after an up group takes the
 * "\ts" form with its extra argument.
 */
#include "second-pass/notes/grace_slur_end.hpp"

#include "common/fields.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

void write_grace_slur_end(KorbState& st, bool stemup, bool graceup, int slurnum, int level, int ncm) {
    bool ts = !stemup && graceup;
    std::string text =
        std::string(ts ? "\\ts" : "\\tslur") + kor::iw(slurnum, 1) + pitch_text(level, ncm, st.bar.octave);
    if (ts) text += "{-.6}";
    st.out.appendout(text);
}

}  // namespace korb
