// The console both programs talk through, and the two ways a run can end early.
// Messages are whole lines; tests swap the streams to see exactly what a musician sees.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace kor {

struct Console {
    std::istream* in;    // answers typed by the musician
    std::ostream* out;   // every message line
    bool answer_yes = false;   // --yes: a yes-or-no question is answered "y" unread
    bool no_wait = false;      // --no-wait: a warning goes on without waiting for Enter

    void line(std::string_view text);        // one whole line
    bool readline(std::string& answer);      // false at the end of standard input
    // The answer to the yes-or-no question just printed: true for one that begins
    // with "y" or "Y". When standard input has ended, says so and stops the run.
    bool confirm();
    // Waits for Enter after a warning; goes on at the end of standard input.
    void wait_for_enter();
};

Console& console();

// Points the console at other streams for the lifetime of the object.
class ConsoleRedirect {
public:
    ConsoleRedirect(std::istream& in, std::ostream& out);
    ~ConsoleRedirect();
    ConsoleRedirect(const ConsoleRedirect&) = delete;
    ConsoleRedirect& operator=(const ConsoleRedirect&) = delete;
private:
    Console saved_;
};

// Thrown to end the run; the program's entry point turns it into the exit status.
struct RunStop {
    int status;
};

constexpr int exit_error = 1;   // an error stop: "Return code 1"
constexpr int exit_plain = 2;   // a plain stop: "Stop - Program terminated."

// Prints the message line (if any), then "Return code 1", and ends the run with status 1.
[[noreturn]] void error_stop(std::string_view message = {});
// Prints the message line (if any), then "Stop - Program terminated.", and ends with status 2.
[[noreturn]] void plain_stop(std::string_view message = {});

}  // namespace kor
