// The modifiers after a note's pitch letter: octave digit and octave shifts,
// accidentals with their placement shifts, dots and dot shifts.
#pragma once

#include "first-pass/symbol_cursor.hpp"

namespace kora {

// What the option loop learns about one note or rest.
struct NoteOptions {
    bool rest = false;
    int ndigits = 0;           // digits seen: the duration code, then the octave
    char code = 0;             // the duration digit given, 0 when none
    bool octave_shift = false; // a "+" or "-" octave shift was read
    bool dot = false;
    bool ddot = false;         // double dot
    int pair = 0;              // 1 ".", 2 partner of a "." note, 3 ",", 4 partner of a "," note
    bool fullbar = false;      // lasts the whole bar ("p", or a bare "r" after such a rest)
    bool multibar = false;     // "m": a multibar rest
    int xtup = 0;              // notes of the xtuplet this note starts, 0 = none

    bool has_octave_digit() const { return ndigits >= 2; }
};

// A digit in a note: its duration code, then its octave.
void note_digit(SymbolCursor& cur, NoteOptions& n);

// "+" or "-" in a note (the sign just read): a two-number accidental shift
// after "f", "s" or "n", a vertical shift of a rest, else an octave shift.
void note_sign(SymbolCursor& cur, NoteOptions& n);

// "<" or ">" (just read): the horizontal shift of the accidental before it.
void accidental_shift(SymbolCursor& cur);

// "d" (just read): dot or double dot, and the dot's optional shift.
void note_dots(SymbolCursor& cur, NoteOptions& n);

// The block printed when a note has both an octave digit and an octave shift.
void octave_warning(SymbolCursor& cur);

}  // namespace kora
