// How much room a grace group takes: in front of its main note, and after a
// bar's last note, where a group that does not fit before the bar line is
// written after the note instead of in a group of its own.
#pragma once

namespace korb {

struct KorbState;

// The grace group of voice ivx whose main note is `blocknote` (index in the
// block), 0 when there is none.
int find_grace_group(const KorbState& st, int ivx, int blocknote);

// The last grace group of that note, 0 when there is none. A note with a group
// after it (kind "A" or "W") may also have one in front, read before it: the
// group after is then the last, the one in front the first.
int find_last_grace_group(const KorbState& st, int ivx, int blocknote);

// Width of group g in noteheads: 1.3333 for one grace note, else one per note
// plus 0.4 for each note with an accidental from note `fromnote` (1 or 2) on.
float grace_group_units(const KorbState& st, int g, int fromnote);

// The after-grace fit of the last note ip (event k, segment s) of voice ivx:
// the room left before the bar line. A group that needs more keeps its deficit
// for the next bar line, and a group of kind "W" becomes kind "A". A group that
// cannot be found prints "Problem finding grace index at "do 77"" (error stop).
void after_grace_fit(KorbState& st, int ivx, int ip, int k, int s);

// At the bar's end: the largest after-grace deficit and its natural width are
// kept for the next bar start, and the bar's trailing flag is raised for it.
void keep_grace_deficits(KorbState& st);

}  // namespace korb
