/*
 * Builds the error report as text, prints it line by line and leaves the line number in a file.
 * The formatting is kept apart from the output, so the text can be had without side effects. A
 * warning returns after the report; an error takes the same path and then ends the run.
 */
#include "first-pass/error_report.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/source_reader.hpp"

#include <cmath>
#include <fstream>
#include <sstream>

namespace kora {

namespace {

// Digits of a count as the report prints it: int(log10(n + 0.1) + 1), at least 1.
int digits(int n) {
    // Counts by division, since the logarithm below needs a positive number: 0 gives 1, and -12
    // gives 2 digits plus 1 for the sign.
    if (n < 1) {   // not a bar the program counts; wide enough for the sign and digits
        int d = 1;
        for (int k = n; k <= -10 || k >= 10; k /= 10) ++d;
        return n < 0 ? d + 1 : d;
    }
    // Adding 0.1 keeps exact powers of ten from rounding down: 100 gives about 3.0004, hence 3,
    // while 99 stays at 2.
    return static_cast<int>(std::log10(static_cast<float>(n) + 0.1f) + 1.0f);
}

// The message up to its closing "!".
std::string_view message_text(std::string_view message) {
    const auto bang = message.find('!');
    return bang == std::string_view::npos ? message : message.substr(0, bang);
}

}  // namespace

std::string error_lines(std::string_view line, int linenum, std::string_view message, int col, int bar) {
    std::string full(line);
    // The padding keeps the substr start at 54 from lying past the end of a short line, which
    // would throw.
    full.resize(line_len, ' ');
    std::string shown;
    int m = col;
    if (col <= 78) {
        shown = full.substr(0, 78);
    } else {
        // Four characters of "... " replace the first 54, so the marker moves left by 50: column
        // 100 is shown at position 50.
        shown = "... " + full.substr(54, 74);
        m = col - 50;
    }
    // A column below 1 would make m - 1 negative, and as a string length that becomes a huge
    // count.
    if (m < 1) m = 1;
    std::ostringstream out;
    out << "\n\nERROR in line " << kor::iw(linenum, digits(linenum)) << ", bar "
        << kor::iw(bar, digits(bar)) << ": " << message_text(message) << '\n';
    out << std::string(m - 1, ' ') << "v\n" << shown << '\n' << std::string(m - 1, ' ') << "^\n";
    return out.str();
}

void write_error_file(int linenum) {
    // Truncating leaves only the latest report's number, be it a warning or an error.
    std::ofstream file("koraerr.dat", std::ios::trunc);
    file << kor::iw(linenum, 6) << '\n';
}

void errmsg(const SourceState& src, std::string_view message, int col, int bar) {
    std::istringstream lines(error_lines(src.line, src.linenum, message, col, bar));
    std::string one;
    while (std::getline(lines, one)) kor::console().line(one);
    write_error_file(src.linenum);
}

void errstop(const SourceState& src, std::string_view message, int col, int bar) {
    errmsg(src, message, col, bar);
    kor::error_stop();
}

}  // namespace kora
