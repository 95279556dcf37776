/*
 * Each call consumes one symbol: blanks and comment lines are skipped, the first remaining
 * character selects a handler, and that handler reads the rest of the symbol from the same input
 * state, so the next call resumes where it stopped. Note and figure characters are tested before
 * the switch, block commands after it.
 */
#include "first-pass/checksym.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/block_commands.hpp"
#include "first-pass/chords_xtuplets.hpp"
#include "first-pass/grace_groups.hpp"
#include "first-pass/line_ends.hpp"
#include "first-pass/marks.hpp"
#include "first-pass/note_symbol.hpp"
#include "first-pass/symbol_cursor.hpp"

namespace kora {

namespace {

// Skips blanks and comment lines; false at the end of the input.
bool first_char(SymbolCursor& cur) {
    for (;;) {
        cur.next();
        if (cur.ks.src.eof) return false;
        if (cur.ch == '%' && cur.col() == 1) {
            // Moving the column to the line's end makes the next read start a new line. A "%" that
            // opens a symbol in a later column is no comment, and dispatch rejects it.
            cur.ks.src.icol = line_len;   // a comment line
            continue;
        }
        if (cur.ch != ' ') return true;
    }
}

bool is_figure_start(char c) { return is_digit(c) || one_of(c, "#-nx_"); }

void dispatch(SymbolCursor& cur) {
    const char c = cur.ch;
    if (one_of(c, "abcdefgr")) return note_symbol(cur, c);
    if (is_figure_start(c)) return figure(cur);
    switch (c) {
        case 'z': return chord_note(cur);
        case 'G': return grace_group(cur);
        case '\\': return literal_tex(cur);
        case 'o': return ornament(cur, false);
        case 's': case 't': case '(': case ')': return slur_symbol(cur, false);
        case '?': return;
        case '[': return forced_beam_start(cur);
        case ']': return forced_beam_stop(cur);
        case 'D': return dynamic_mark(cur);
        case 'X': return user_shift(cur, false);
        case '|': return bar_line_marker(cur);
        case '/': return end_of_line(cur);
        case 'M': return macro_command(cur.ks.src);
        default: break;
    }
    // Only characters that nothing above has claimed get here, so a letter added to
    // is_block_command has no effect if the switch already handles it.
    if (is_block_command(c)) return block_command(cur.ks, c);
    cur.fail_with_code("Illegal character!");
}

}  // namespace

bool checksym(KoraState& ks) {
    SymbolCursor cur{ks};
    if (!first_char(cur)) {
        check_input_end(ks);
        return false;
    }
    dispatch(cur);
    return true;
}

}  // namespace kora
