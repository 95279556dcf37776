/*
 * Holds the one Console that questions and messages share, and ends a run by printing its closing
 * line and throwing RunStop.
 */
#include "common/console.hpp"

#include <iostream>

namespace kor {

void Console::line(std::string_view text) {
    *out << text << '\n';
    // Flushed at once so that a question is visible before the program blocks on its answer.
    out->flush();
}

bool Console::readline(std::string& answer) {
    answer.clear();
    if (!std::getline(*in, answer)) return false;
    // getline drops only the '\n', so a line ending in "\r\n" still carries its '\r' here.
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    return true;
}

bool Console::confirm() {
    if (answer_yes) return true;
    std::string answer;
    if (!readline(answer)) error_stop("No answer to the question: standard input has ended (--yes answers yes)");
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

void Console::wait_for_enter() {
    if (no_wait) return;
    std::string answer;
    readline(answer);
}

Console& console() {
    static Console the_console{&std::cin, &std::cout};
    return the_console;
}

// The new Console starts with both switches false; the saved copy restores them along with the
// streams.
ConsoleRedirect::ConsoleRedirect(std::istream& in, std::ostream& out) : saved_(console()) {
    console() = Console{&in, &out};
}

ConsoleRedirect::~ConsoleRedirect() { console() = saved_; }

void error_stop(std::string_view message) {
    if (!message.empty()) console().line(message);
    console().line("Return code 1");
    throw RunStop{exit_error};
}

void plain_stop(std::string_view message) {
    if (!message.empty()) console().line(message);
    console().line("Stop - Program terminated.");
    throw RunStop{exit_plain};
}

}  // namespace kor
