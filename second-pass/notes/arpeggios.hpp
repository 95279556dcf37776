// Arpeggio signs: a wavy line before a chord, drawn from the two notes marked
// "?" that sound at the same time, on one staff or across two.
#pragma once

namespace korb {

struct KorbState;

// A note marked "?" at bar time xinsnow on staff iv, level nolev, middle line
// ncm. The first of a pair is only remembered; the second appends the sign.
void write_arpeggio(KorbState& st, int xinsnow, int iv, int nolev, int ncm);

// Forgets the arpeggios of the bar before (called at every bar start).
void clear_arpeggios(KorbState& st);

}  // namespace korb
