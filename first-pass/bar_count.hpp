// Counting the bars of the whole piece as blocks finish, and the console
// progress line of bar numbers.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

namespace kora {

class ProgressConsole;

struct BarCount {
    int ibarcnt = 0;          // bars finished so far, the pickup bar included
    int baroffset = 0;        // printed bar number = ibarcnt - baroffset (1 with a pickup)
    int iprogcol = 81;        // column of the console progress line; 81: start a new line
    ProgressConsole* progress = nullptr;   // where bar numbers go; the console itself if none
};

// Writes "  Bar" and the printed bar number n on the progress line, starting a
// new console line first when the number would bring it past column 74.
void print_bar_number(BarCount& bars, int n);

// The line for a multibar rest of printed bars first to last; the next bar
// number goes on a line of its own.
void print_multibar_rest(BarCount& bars, int first, int last);

// For the length of a run, keeps the progress line apart from the messages:
// bar numbers stand on a console line that is left open, and the next line
// written to the console ends it first. An empty line just ends it, so a
// message that begins with an empty line follows the bar numbers directly.
class ProgressConsole {
public:
    ProgressConsole();    // takes over the console's output
    ~ProgressConsole();   // and gives it back
    ProgressConsole(const ProgressConsole&) = delete;
    ProgressConsole& operator=(const ProgressConsole&) = delete;

    void piece(std::string_view text);   // written on the open line

private:
    class LineKeeper;
    std::unique_ptr<LineKeeper> keeper_;
    std::unique_ptr<std::ostream> out_;
    std::ostream* saved_;
};

}  // namespace kora
