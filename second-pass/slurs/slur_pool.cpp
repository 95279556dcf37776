/*
 * Tracks slur numbers as bits of the mask in SlurState: taking sets the highest clear bit,
 * releasing clears it.
 */
#include "second-pass/slurs/slur_pool.hpp"

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/notation/binary_log.hpp"
#include "second-pass/state/slur_state.hpp"

namespace korb {

// With only number 8 taken, 511 - 256 = 255 gives 7.
int highest_free_slur(int slurmask) { return binary_log(allslurs - slurmask); }

int take_slur_number(SlurState& sl) {
    // A full mask would pass binary_log zero, which has no logarithm.
    if (sl.slurmask == allslurs) kor::plain_stop("You defined the tenth slur, one too many!");
    const int n = highest_free_slur(sl.slurmask);
    set(sl.slurmask, slur_number_in_use(n));
    sl.slurnum = n;
    return n;
}

void release_slur_number(SlurState& sl, int n) {
    clear(sl.slurmask, slur_number_in_use(n));
    sl.slurnum = n;
}

}  // namespace korb
