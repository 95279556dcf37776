// Before any note of a segment is written, each note is asked whether it needs
// more room in front of it than its column gives (an accidental, grace notes, a
// clef change, an arpeggio, the flag or dot of the note before). What it needs
// goes into the bar's ask or asx list; an accidental that fits is drawn big.
#pragma once

namespace korb {

struct KorbState;

// The pre-scan of segment s: fills the ask and asx lists, the staves' clef
// offsets and the grace-group widths, and marks big accidentals (accword::big).
void prescan_segment(KorbState& st, int s);

}  // namespace korb
