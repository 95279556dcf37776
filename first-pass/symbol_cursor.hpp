// Reading one symbol of a line of music: the next character, a look back,
// numbers inside the symbol, and the error report at the bar being read.
#pragma once

#include <string_view>

#include "first-pass/kora_state.hpp"

namespace kora {

struct SymbolCursor {
    KoraState& ks;
    char ch = ' ';   // the character last read

    char next() {                      // reads and returns the next character
        ch = nextchar(ks.src);
        return ch;
    }
    // The last character will be read again. At the end of the input there is
    // no character to step back over: the next read meets the end again.
    void back() {
        if (!ks.src.eof) --ks.src.icol;
    }
    int col() const { return ks.src.icol; }
    char before() const { return ks.src.at(ks.src.icol - 1); }   // the one before the current
    char ahead() const { return ks.src.at(ks.src.icol + 1); }    // the one after, not read

    // A number whose first character is the current one; leaves ch on the
    // character after it.
    float number();
    // As number(), then moves back so that the character after the number is
    // read again as the next one.
    float number_back();

    // Blanks skipped; the first other character (an input that ends here stops the run).
    char next_nonblank();

    [[noreturn]] void fail(std::string_view message) const { fail_at(message, col()); }
    [[noreturn]] void fail_at(std::string_view message, int column) const;
    // The report alone: the run goes on.
    void warn_at(std::string_view message, int column) const;
    // "Illegal character!" (or another message) and then the character's code.
    [[noreturn]] void fail_with_code(std::string_view message) const;
};

// A plain loop: the sets are a few letters, asked of nearly every character.
inline bool one_of(char c, std::string_view set) {
    for (char s : set)
        if (s == c) return true;
    return false;
}
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of the input between symbols: accepted when the last non-blank
// character was "/" or "%", else the run stops with that character shown.
void check_input_end(const KoraState& ks);

}  // namespace kora
