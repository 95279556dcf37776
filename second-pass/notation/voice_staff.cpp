/*
 * Ends the program when staff_of_voice finds no staff for a voice, after printing the voice
 * tables.
 */
#include "second-pass/notation/voice_staff.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"

namespace korb {

void voice_on_no_staff(const KorbState& st, int ivx) {
    const NoteRecords& n = st.notes;
    // Only staves 1 and 2 are printed, however many the score has.
    kor::console().line("Trouble finding iv!, ivx,nvmx,ivmx:" + kor::free_int(ivx) + kor::free_int(n.nvmx[1]) +
                        kor::free_int(n.nvmx[2]));
    kor::console().line(kor::free_int(n.ivmx[1][1]) + kor::free_int(n.ivmx[1][2]) + kor::free_int(n.ivmx[2][1]) +
                        kor::free_int(n.ivmx[2][2]));
    kor::plain_stop();
}

}  // namespace korb
