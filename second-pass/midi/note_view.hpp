// The note records as the MIDI writer hears them: what each packed bit means for
// the sound, read in this one file so that the bit layout is named in one place.
#pragma once

#include "second-pass/midi/block_copy.hpp"

namespace korb::midi {

// An accidental written on a note: the semitones it sets, or none.
struct WrittenAccidental {
    bool given = false;
    int alter = 0;     // -2 double flat ... +2 double sharp, 0 natural
};

// A chord note ("z") and the main note it sounds with.
struct ChordTone {
    int voice = 0;     // ivx of the main note
    int note = 0;      // index of the main note in its voice
    int level = 0;     // pitch level
    WrittenAccidental accidental;
    bool fermata = false;
};

// The bar-line marks that stand before a note (voice 1, first note of a bar).
struct BarMarks {
    bool left_repeat = false;   // a repeated section starts here
    bool right_repeat = false;  // the repeated section ends at the bar line before
    bool volta_start = false;   // a first, second ... ending starts here
    bool volta_end = false;     // the ending open before ends at the bar line before
};

struct DynamicMark {
    int voice = 0;
    int note = 0;
    int code = 0;      // 1 "pppp" ... 12 "ffff"
};

// One record of the slur list that is a tie ("t").
struct TieRecord {
    int staff = 0;
    int staffvoice = 1;
    int note = 0;      // note index in its voice in this block; 0 once written
    bool opens = false;
    int level = 0;     // pitch level of the note (or chord note) it is attached to
};

bool is_rest(const BlockCopy& nr, int voice, int note);
WrittenAccidental accidental_of(const BlockCopy& nr, int voice, int note);
bool has_fermata(const BlockCopy& nr, int voice, int note);
bool key_change_before(const BlockCopy& nr, int note);        // voice 1
BarMarks bar_marks_before(const BlockCopy& nr, int note);     // voice 1
bool grace_group_after(const BlockCopy& nr, int voice, int note);  // "A" or "W"
ChordTone chord_tone(const BlockCopy& nr, int k);
DynamicMark dynamic_mark(const BlockCopy& nr, int k);
WrittenAccidental grace_accidental(const BlockCopy& nr, int j);
// Reads record k into tie; false when the record is a slur, not a tie.
bool tie_record(const BlockCopy& nr, int k, TieRecord& tie);

}  // namespace korb::midi
