// Where lines of music and bars end: the bar line marker "|" and the end of a
// line "/" (or "//" before a staff's second voice), with the timing checks.
#pragma once

#include "first-pass/symbol_cursor.hpp"

namespace kora {

// "|" (just read): the line's time must stand at a bar line.
void bar_line_marker(SymbolCursor& cur);

// "/" (just read): checks the line's time against the bar length and the
// first line, then starts the next line or ends the block.
void end_of_line(SymbolCursor& cur);

}  // namespace kora
