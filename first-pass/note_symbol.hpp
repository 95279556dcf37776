// The note and rest symbol: pitch letter, duration digit, options, the "." and
// "," pairs; the note's duration and the bars that the line's time completes.
#pragma once

#include "common/durations.hpp"
#include "first-pass/symbol_cursor.hpp"

namespace kora {

// Reads a note or rest whose pitch letter ("a" to "g", "r") was just read, with
// its partner when it ends in "." or ",", and any xtuplet it starts.
void note_symbol(SymbolCursor& cur, char pitch);

// Counts one more note or rest of the line ("> 200" stops the run).
void count_note(SymbolCursor& cur);

// Gives the note just counted its duration and rest flag, checks it against an
// open forced beam and adds its time to the line, ending a bar when the time
// reaches a bar line.
void finish_note(SymbolCursor& cur, int duration, bool rest);

// Stops the run on a note-length code that names no length.
[[noreturn]] void invalid_length_code(char code);

// A note-length code as units; any other code stops the run.
inline int code_units(char code) {
    const int units = kor::units_of_code(code);
    if (units == 0) invalid_length_code(code);
    return units;
}

}  // namespace kora
