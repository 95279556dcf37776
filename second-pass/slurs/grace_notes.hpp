// Grace notes: the small notes written in front of a main note (or after it,
// kinds "A" and "W"), one flagged note or a beamed run, with their accidentals
// and the slur that joins them to the main note.
#pragma once

#include "common/bits.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

// `dograce`: writes the grace group of note ip (within the bar) of voice ivx
// into the output line and returns the group's index. ncm is the staff's
// middle line at the main note, accword the main note's accidental word;
// resetoctave starts the pitch letters afresh (the group opens a note group).
// For a note with a group of kind "A" or "W" it writes that group, the last
// one read for the note (a group in front of the same note comes first).
// No group for the note prints "Problem finding grace index in dograce" (plain
// stop); a slur to the main note while nine slurs are open prints "You
// defined the tenth slur, one too many!" (error stop).
int write_grace_group(KorbState& st, int ivx, int ip, int ncm, int accword, bool resetoctave);

// Bar engraving, before note ip: a group of kind "W" after the note before,
// then the group in front of the note (also when the note has a group after
// it too) and the end of a slur from that group to the note. stemup tells
// that the note's stem, or its beam, points up.
void graces_before_note(KorbState& st, int ivx, int ip, int ncm, bool stemup);

// Bar engraving, after note ip: its group of kind "A" (asked at every note: inline).
inline void grace_after_note(KorbState& st, int ivx, int ip, int ncm) {
    if (has(st.notes.nflag1[ivx][ip], nflag1::grace_after_a))
        write_grace_group(st, ivx, ip, ncm, st.notes.accword[ivx][ip], false);
}

}  // namespace korb
