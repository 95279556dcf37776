// Chord notes ("z") and xtuplets ("x" in a note): notes that share the time of
// one note, and groups of notes squeezed into the time of one.
#pragma once

#include "first-pass/symbol_cursor.hpp"

namespace kora {

// "x" in a note (just read): the number of notes and the "n" options, up to
// the blank that ends the note. Returns the number of notes.
int xtuplet_options(SymbolCursor& cur);

// The xtuplet's first note was just read: records it and reads the other
// count - 1 notes with the marks between them. Every note but the last lasts
// 0; the last carries the whole group's duration.
void xtuplet_members(SymbolCursor& cur, int count, int duration, bool first_is_rest);

// "z" (just read): a note added to the chord of the note before it.
void chord_note(SymbolCursor& cur);

}  // namespace kora
