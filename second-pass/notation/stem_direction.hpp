// Which way stems and slurs point when no beam decides it.
#pragma once

namespace korb {

struct KorbState;

// "u" or "l" for a (mean) pitch level x against the middle line m. Exactly on the
// line a bass staff (m = 23) points up while midlineflag is set, any other down.
char direction_test(float x, int m, bool midlineflag);

// Stem of single note ip of voice ivx on staff iv.
char stem_direction(const KorbState& st, int iv, int ivx, int ip);

// Slur letter of a single note at level on a staff with middle line mid: "d" or "u".
char slur_letter(int level, int mid, bool midlineflag);

// The "B" symbol: flips the middle-line flag.
void toggle_midline(KorbState& st);

}  // namespace korb
