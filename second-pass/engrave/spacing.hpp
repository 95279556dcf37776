// Extra room in front of notes: the ask and asx lists in which a bar records
// the skips that are sized at the system's end.
#pragma once

namespace korb {

struct KorbState;

// Empties the bar's ask and asx lists and its xtuplet scaling; called at the bar start.
void start_bar_spacing(KorbState& st);

// `addask`: a skip every staff takes at bar time `time`, width points needed
// where natural units are available.
void add_bar_skip(KorbState& st, int time, float width, float natural);

// `addask` from the user-space table: the space voice ivx gave at bar time
// `time` ("You should note BEEE here in addask!" when none), added to an ask
// already there, so the spaces of several voices at one time add up.
void add_user_bar_skip(KorbState& st, int time, int ivx);

// `addasx`: a skip voice ivx alone takes at its note ip. With fromtable the
// width is the user space of that note ("You should not BEEE here in addasx!").
void add_voice_skip(KorbState& st, int ip, int ivx, float width, float natural, bool fromtable);

// `eskb4`: natural space between the start of the note before note ip of voice
// ivx and that note (event k, segment s); reptime is a mid-bar repeat's time
// in the segment, -1 without. A walk past the bar's first segment prints
// "Problem in eskb4.  Send files to Dr. Vell" (plain stop).
float space_before_note(const KorbState& st, int ip, int ivx, int k, int s, int reptime);

}  // namespace korb
