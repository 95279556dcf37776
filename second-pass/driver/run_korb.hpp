// One whole run of the second pass, in the current directory, on the console.
#pragma once
#include <string>

namespace korb {

struct KorbState;

// Returns the exit status: 0 after "Done with second pass.  Now run TeX",
// 1 after an error stop, 2 after a plain stop. No result file is written
// unless the whole run succeeded. A score basename given here must be the
// one "kortex.dat" was written for.
int run_korb(const std::string& named_score = "");

// The run on a given state; a stop leaves it by kor::RunStop.
void run_korb_in(KorbState& st);

}  // namespace korb
