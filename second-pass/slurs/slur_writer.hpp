// Writing the slurs and ties of one note: "\islur"/"\is" where a slur opens,
// "\tslur"/"\ts" where it closes, with direction, number and fine placement.
#pragma once

namespace korb {

struct KorbState;

// The note whose slur and tie records are written, as bar engraving sees it.
struct SlurNote {
    int iv = 1;          // staff
    int ivx = 1;         // voice
    int ip = 1;          // note index within the bar
    int mid = 35;        // middle-line level of the staff at the note (`ncmid`)
    bool inbeam = false; // the note lies in a beam
    bool beamup = false; // that beam's stems point up
};

// The records keep the note's index in its block, as the reader stored it: the
// note of a bar is found as ip + the voice's note offset of the bar's grid.
// Writes every start and end record of the note into the output line, then
// drops the pairs that are complete from the slur list. Returns the up-slur
// level of the note (0 when no upward slur starts or ends on it), which is
// also left in st.slurs.upslurlevel for the ornament writer.
// An end with no start before it prints "Bad place in doslur" (error stop).
int write_slurs(KorbState& st, const SlurNote& note);

}  // namespace korb
