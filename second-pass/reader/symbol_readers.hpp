// The small readers the block reader hands symbols to, and the helpers they share.
// Every reader starts with icol on the symbol's first character (or where it says)
// and leaves icol on the last character it consumed.
#pragma once

#include <string>

#include "common/bits.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

// ---- Characters and numbers -------------------------------------------------
// The next character of the music: from the macro being played or the input file.
// Within a line it is the next column; at its end the next line is taken.
char next_char_of_next_line(KorbState& st);
inline char next_char(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    if (rd.icol >= 128) return next_char_of_next_line(st);
    rd.icol += 1;
    return rd.linebuf[static_cast<std::size_t>(rd.icol)];
}
// Passes over the blanks that follow icol on the current line, so that the next
// next_char gives the character after them (or takes the next line).
void skip_blanks(ReaderState& rd);
// Column col of the current line; a blank outside columns 1..128.
char char_at(const ReaderState& rd, int col);
// The next whole line as text ("h", "l", "T"); icol is left at 128.
std::string next_text_line(KorbState& st, std::size_t width);
// Records the rest of the current line (after icol) into the macro being recorded.
void record_current_line(ReaderState& rd);
// The next line into linebuf with icol = 0, not recorded; false at the end of the input.
bool load_next_line(KorbState& st);
// `readnum`: a number starting at icol; term is the character that ended it (icol stands on it).
float read_number(KorbState& st, char& term);
// One meter (logical or printed), icol on the character before it.
void read_meter(KorbState& st, int& num, int& den);

// ---- Counts that must fit their table --------------------------------------
// Stops the run when count is above limit; what names the table for the musician.
void check_room(int count, int limit, const char* what);
// The level a chord note's or slur's record keeps; stops the run when the record
// cannot hold it (a piece that keeps falling or rising without octave digits).
int record_level(const KorbState& st, int level, kor::OffsetField field, const char* what);

// ---- Notes, chords, grace groups ------------------------------------------
void read_note(KorbState& st, char first);
// A chord note for main note n of the voice; inxtup: inside an xtuplet (no chord range, no dot).
void read_chord_note(KorbState& st, int n, bool inxtup);
void read_grace(KorbState& st);
// Accidental shift inside a note symbol, icol on the sign; sets the fields of word.
bool read_accidental_shift(KorbState& st, int& word);
// One note's bar accounting after its duration is known.
void count_bar(KorbState& st, int ivx, int dur);

// ---- Marks --------------------------------------------------------------------
// note: the note the mark goes to; toplevel false inside an xtuplet.
void read_ornament(KorbState& st, int note, bool toplevel);
void read_dynamic(KorbState& st, int note);
void read_user_space(KorbState& st, bool inxtup);
void read_figure(KorbState& st, char first, bool inxtup);
void read_literal(KorbState& st, int note);
void read_macro_command(KorbState& st);
// A slur or tie symbol of the voice being read (first is "s", "t", "(" or ")").
void read_slur_symbol(KorbState& st, char first, bool inxtup);
// A "(" at the end of a voice line waits for the voice's first note in the next
// block (called at the "/"); that note takes it up (called before it is counted).
void carry_pending_slurs(KorbState& st);
void attach_carried_slurs(KorbState& st, int iv, int staffvoice, int ivx);

// ---- Block-level commands ----------------------------------------------------
void read_block_command(KorbState& st, char first);

}  // namespace korb
