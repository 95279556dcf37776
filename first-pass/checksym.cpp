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

#include <string>
#include <string_view>

namespace kora {

namespace {

// Skips blanks and comment lines; false at the end of the input.
bool first_char(SymbolCursor& cur) {
    for (;;) {
        cur.next();
        if (cur.ks.src.eof) return false;
        if (cur.ch == '%' && cur.col() == 1) {
            cur.ks.src.icol = line_len;   // a comment line
            continue;
        }
        if (cur.ch != ' ') return true;
        skip_blanks_in_line(cur.ks.src);
    }
}

bool is_figure_start(char c) { return is_digit(c) || one_of(c, "#-nx_"); }

// Dynamics, ornaments, and slurs and ties that are not opened with "(", belong
// to the note before them. Read before any note of the line (in this block),
// korb would have no note to put them on and drop them: refused at the mark.
void needs_a_note_before(const SymbolCursor& cur, int mark_col, std::string_view mark) {
    const BlockState& blk = cur.ks.blk;
    if (blk.voice[blk.ivx].nnl == 0)
        cur.fail_at("Cannot put " + std::string(mark) + " before first note in line!", mark_col);
}

void mark_on_note_before(SymbolCursor& cur) {
    const int col = cur.col();
    switch (cur.ch) {
        case 'o': ornament(cur, false); return needs_a_note_before(cur, col, "ornament");
        case 'D': dynamic_mark(cur); return needs_a_note_before(cur, col, "dynamic mark");
        default: break;
    }
    const bool on_next_note = cur.ch == '(';
    slur_symbol(cur, false);
    if (!on_next_note) needs_a_note_before(cur, col, "slur or tie");
}

void dispatch(SymbolCursor& cur) {
    const char c = cur.ch;
    if (one_of(c, "abcdefgr")) return note_symbol(cur, c);
    if (is_figure_start(c)) return figure(cur);
    switch (c) {
        case 'z': return chord_note(cur);
        case 'G': return grace_group(cur);
        case '\\': return literal_tex(cur);
        case 'o': case 'D': case 's': case 't': case '(': case ')': return mark_on_note_before(cur);
        case '?': return;
        case '[': return forced_beam_start(cur);
        case ']': return forced_beam_stop(cur);
        case 'X': return user_shift(cur, false);
        case '|': return bar_line_marker(cur);
        case '/': return end_of_line(cur);
        case 'M': return macro_command(cur.ks.src);
        default: break;
    }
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
