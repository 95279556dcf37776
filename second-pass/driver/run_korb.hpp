// One whole run of the second pass, in the current directory, on the console.
#pragma once
#include <string>

namespace korb {

struct KorbState;

// What the command line asks of the run.
struct KorbOptions {
    std::string named_score;   // "korb dir/song.kor": the layout must be song's; "" for any
    bool midi = false;         // --midi: write <path><basename>.mid as well
    int tempo = 100;           // --tempo N: quarter notes a minute in the MIDI file
};

// Returns the exit status: 0 after "Done with second pass.  Now run TeX",
// 1 after an error stop, 2 after a plain stop. No result file is written
// unless the whole run succeeded.
int run_korb(const KorbOptions& options = {});

// The run on a given state; a stop leaves it by kor::RunStop.
void run_korb_in(KorbState& st, const KorbOptions& options);

}  // namespace korb
