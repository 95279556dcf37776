// One whole run of the second pass, in the current directory, on the console.
#pragma once

namespace korb {

// Returns the exit status: 0 after "Done with second pass.  Now run TeX".
int run_korb();

}  // namespace korb
