// The console during a run: bar numbers stand on a progress line that is left
// open, and the next line written to the console ends it first, so a message
// never runs on after the numbers and the numbers are never lost on a stop.
#pragma once

#include <memory>
#include <ostream>
#include <string_view>

namespace kor {

class ProgressConsole {
public:
    ProgressConsole();    // takes over the console's output
    ~ProgressConsole();   // and gives it back
    ProgressConsole(const ProgressConsole&) = delete;
    ProgressConsole& operator=(const ProgressConsole&) = delete;

    void piece(std::string_view text);   // written on the open line
    void end_line();                     // ends the open line, if there is one
    void new_line();                     // as console().line(""), held back like the numbers

private:
    class LineKeeper;
    std::unique_ptr<LineKeeper> keeper_;
    std::unique_ptr<std::ostream> out_;
    std::ostream* saved_;
};

}  // namespace kor
