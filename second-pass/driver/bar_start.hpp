// What stands at a bar's left edge: clef changes on the bar line, the bar line
// with its repeats and double bars, voltas, and key and meter changes; at a
// system start the break lines of the systems and pages come in between.
#pragma once

namespace korb {

struct KorbState;

// Bar start for bar st.score.ibar of the block; newsystem: the bar opens a system.
void bar_start(KorbState& st, bool newsystem);

// The first note of bar ibar of voice ivx, its notes still at their block positions.
int first_note_of_bar(const KorbState& st, int ivx, int ibar);

}  // namespace korb
