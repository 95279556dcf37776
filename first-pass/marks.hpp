// The marks between the notes of a line: forced beams, slurs and ties,
// ornaments, figures, dynamics, user-defined shifts and literal TeX. Each is
// called with its first character just read and reads to its end.
#pragma once

#include "first-pass/symbol_cursor.hpp"

namespace kora {

void forced_beam_start(SymbolCursor& cur);    // "["
void forced_beam_stop(SymbolCursor& cur);     // "]"

// "s", "t", "(" or ")". Inside an xtuplet a tie may carry a height too.
void slur_symbol(SymbolCursor& cur, bool in_xtuplet);

// "o". Inside an xtuplet fermata and segno are refused.
void ornament(SymbolCursor& cur, bool in_xtuplet);

// A figure: a digit, "#", "-", "n", "_", or "x" for a floating figure.
void figure(SymbolCursor& cur);
// A figure on the first note of an xtuplet.
void xtuplet_figure(SymbolCursor& cur);

void dynamic_mark(SymbolCursor& cur);                 // "D"
void user_shift(SymbolCursor& cur, bool in_xtuplet);  // "X"
void literal_tex(SymbolCursor& cur);                  // "\"

}  // namespace kora
