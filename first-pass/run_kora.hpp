// One whole run of the first pass, in the current directory, on the console.
#pragma once

namespace kora {

// Returns the exit status: 0 after "Done with first pass.  Now run korb.".
int run_kora();

}  // namespace kora
