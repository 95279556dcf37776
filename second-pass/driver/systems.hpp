// Systems and pages: each system start follows the layout file, closes the old
// system's spacing, defines the note-group macros and writes the break lines.
#pragma once

#include <string>

namespace korb {

struct KorbState;
struct ScoreState;
struct OutputText;

// The line "\def\<name>{\vnotes<w>\elemskip}%" for note-group macro k (1..15).
std::string group_macro_line(const ScoreState& st, int k);

// Defines the macros of the new system's macromask as the law requires.
void define_group_macros(ScoreState& st, OutputText& out);

// The key line "\generalsignature{<key>}%" with the key's sign and one digit.
std::string key_line(int key);

// A movement break waits for the start of its own system (the line number
// given with it); true when it is pending and system is that one or later.
bool movement_due(const ScoreState& sc, int system);

// Whether system `system`, started next, opens a new page (the current page holds
// all the systems the layout gave it).
bool opens_page(const ScoreState& sc, int system);

// The system start, after the bar's ptsperunit was read (steps 2 to 14).
void system_start(KorbState& st);

// The page break and the system break written at a system start.
void page_break(KorbState& st);
void system_break(KorbState& st);

// The closing lines of the piece, after the last system's widths were resolved.
void end_of_piece(KorbState& st);

// Consumes a pending meter change for the beams (clears meternum).
void consume_meter(KorbState& st);

}  // namespace korb
