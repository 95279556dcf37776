/*
 * Reads numbers and non-blank characters through the shared source state, and reports errors at
 * the bar that bar_being_read gives.
 */
#include "first-pass/symbol_cursor.hpp"

#include <string>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/error_report.hpp"

namespace kora {

float SymbolCursor::number() { return readnum(ks.src, ch); }

float SymbolCursor::number_back() {
    float value = number();
    back();
    return value;
}

char SymbolCursor::next_nonblank() {
    do {
        next();
        // Tested before the blank test: at the end of the input nextchar returns a blank, so the
        // loop would never finish.
        if (ks.src.eof) {
            check_input_end(ks);
            // A symbol cut off by the end of the file is never complete.
            kor::console().line("Input ended inside a symbol");
            kor::error_stop();
        }
    } while (ch == ' ');
    return ch;
}

void SymbolCursor::fail_at(std::string_view message, int column) const {
    errstop(ks.src, message, column, bar_being_read(ks));
}

void SymbolCursor::warn_at(std::string_view message, int column) const {
    errmsg(ks.src, message, column, bar_being_read(ks));
}

void SymbolCursor::fail_with_code(std::string_view message) const {
    // errmsg returns, which lets the code line follow the report before the run stops.
    errmsg(ks.src, message, col(), bar_being_read(ks));
    kor::console().line("ASCII code:" + kor::free_int(static_cast<unsigned char>(ch)));
    kor::error_stop();
}

void check_input_end(const KoraState& ks) {
    // Blanks never enter lastchar, so spaces after a final "/" do no harm; an input of blanks
    // alone leaves it ' ' and stops.
    char last = ks.src.lastchar;
    if (last == '/' || last == '%') return;
    kor::console().line(std::string("Last non-blank character is \"") + last + "\", not \"/,%\"");
    kor::console().line("ASCII code:" + kor::free_int(static_cast<unsigned char>(last)));
    kor::error_stop();
}

}  // namespace kora
