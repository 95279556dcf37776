// The console during the bar loop: bar numbers on a progress line, and a line of
// its own for each multibar rest.
#pragma once

#include <string>

namespace korb {

struct ScoreState;

// Shows printed bar number n on the progress line.
void show_bar(ScoreState& sc, int n);

// Ends the progress line when something stands on it.
void end_progress_line(ScoreState& sc);

// "Multibar rest, bars" with its first and last printed bar number.
void show_multibar_rest(ScoreState& sc, int first, int last);

// The comment "% Bar count" and printed bar number n.
std::string bar_count_comment(int n);

}  // namespace korb
