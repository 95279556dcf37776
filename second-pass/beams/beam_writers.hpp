// The TeX of a beam: its start, the beam lines between notes and each beamed note.
// Bar engraving calls them note by note; each returns the item text it built
// (bar engraving puts it in itemtext).
#pragma once

#include <string>

namespace korb {

struct KorbState;

// At the first note of beam ib of voice ivx on staff iv: the geometry (unless a
// leading rest is pending), the xtuplet number and bracket, and the "\ib..." macro.
// May leave st.beams.beamstate non-zero: 1 the first note is a rest (the text is
// that rest; nothing else is to be written for it), 4 a one-note xtuplet (write it
// unbeamed), 5 the beam holds only rests, all written now (its end writes nothing).
std::string write_beam_start(KorbState& st, int iv, int ivx, int ib);

// The first note of a beam of two or more notes.
std::string write_beam_first(KorbState& st, int iv, int ivx, int ib, int ip);

// A note inside the beam (a rest there is written as a rest).
std::string write_beam_middle(KorbState& st, int iv, int ivx, int ib, int ip);

// The last note of the beam and the beam end. For a beam of one note bar
// engraving sets st.beams.joined first.
std::string write_beam_end(KorbState& st, int iv, int ivx, int ib, int ip);

}  // namespace korb
