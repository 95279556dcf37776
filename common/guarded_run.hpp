// One pass from start to end: the progress console held for the whole run, a
// stop turned into its exit status, and any other failure reported as an
// internal error on a line of its own, never after the bar numbers.
#pragma once

#include <functional>

#include "common/progress_console.hpp"

namespace kor {

// Runs the pass and returns its exit status: 0 after a normal end, the stop's
// status after error_stop or plain_stop, exit_plain after an internal error.
int guarded_run(const std::function<void(ProgressConsole&)>& pass);

}  // namespace kor
