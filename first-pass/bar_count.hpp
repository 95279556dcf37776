// Counting the bars of the whole piece as blocks finish, and the console
// progress line of bar numbers.
#pragma once

#include <string_view>

#include "common/progress_console.hpp"

namespace kora {

struct BarCount {
    int ibarcnt = 0;          // bars finished so far, the pickup bar included
    int baroffset = 0;        // printed bar number = ibarcnt - baroffset (1 with a pickup)
    int iprogcol = 81;        // column of the console progress line; 81: start a new line
    kor::ProgressConsole* progress = nullptr;   // where bar numbers go; the console itself if none
};

// Writes "  Bar" and the printed bar number n on the progress line, starting a
// new console line first when the number would bring it past column 74.
void print_bar_number(BarCount& bars, int n);

// The line for a multibar rest of printed bars first to last; the next bar
// number goes on a line of its own.
void print_multibar_rest(BarCount& bars, int first, int last);

}  // namespace kora
