// The report of an input error: line and bar numbers, the message, and the
// offending line with markers above and below the column; kept in "koraerr.dat".
#pragma once

#include <string>
#include <string_view>

namespace kora {

struct SourceState;

// Prints the report for column col of the current line, in bar bar, and
// rewrites "koraerr.dat" with the line number. Only the message text before
// its first "!" is printed. Returns: warnings go on after it.
void errmsg(const SourceState& src, std::string_view message, int col, int bar);

// The report, then "Return code 1"; ends the run with status 1.
[[noreturn]] void errstop(const SourceState& src, std::string_view message, int col, int bar);

// The console lines of the report, without printing or writing anything.
std::string error_lines(std::string_view line, int linenum, std::string_view message, int col, int bar);

// Writes "koraerr.dat": one line, the number right-aligned in 6 columns.
void write_error_file(int linenum);

}  // namespace kora
