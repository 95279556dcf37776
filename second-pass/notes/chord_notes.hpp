// The notes of a chord besides its main note: each written before the main
// note as a zero-width head ("\zq", "\zh", ...) with its own accidental and dot.
#pragma once

namespace korb {

struct KorbState;

// Finds the chord records of main note ip of voice ivx and fills the chord
// range in st.bar (first and last record, highest and lowest level). None
// found: an empty line, "Failed to find first chord note!" and a plain stop.
void prepare_chord(KorbState& st, int ivx, int ip);

// Writes the chord notes of the range prepared for main note ip of voice ivx
// on staff iv; dur is the duration the heads are drawn for.
void write_chord_notes(KorbState& st, int iv, int ivx, int ip, int dur);

}  // namespace korb
