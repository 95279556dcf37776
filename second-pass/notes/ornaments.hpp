// The ornaments over or under a note (trills, mordents, fermatas, staccato and
// tenuto dots, accents, editorial accidentals), each at its own level.
#pragma once

#include <string>

namespace korb {

struct KorbState;

// The note (or chord note) whose ornaments are written, as bar engraving sees it.
struct OrnamentNote {
    int ivx = 1;          // voice
    int note = 0;         // index of the main note in the block (the side lists count so)
    int chordnote = 0;    // the chord record of a chord note, 0 for the main note
    int level = 0;        // L: the level of the note or chord note the ornaments belong to
    int dur = 0;          // the main note's duration
    int ncm = 35;         // middle line of the staff at the note
    char stem = 'u';      // stem letter of the main note outside a beam
    bool inbeam = false;  // the main note lies in a beam
    char beamdir = 'u';   // that beam's direction letter
    bool chord = false;   // the main note has chord notes (st.bar holds the chord's range)
    int slurabove = 0;    // level of a slur above the note, 0 none (always 0 for a chord note)
    bool rest = false;    // a rest: no stem to clear
    int restcode = 0;     // a rest's position code, as the shifted-ornament records hold it
};

// The level a mark over or under main note ip of voice ivx refers to: the
// note's pitch level, or for a rest the level it is drawn at (the middle line
// ncm moved by the rest's position code).
int mark_level(const KorbState& st, int ivx, int ip, int ncm);

// All ornaments of the ornament word (ornword::marks), highest index first; clears each bit it
// writes and returns the text. The octave state is st.bar.octave.
std::string ornament_text(KorbState& st, int& word, const OrnamentNote& n);

// `dotrill`: the text of trill bit ornword::trill ("\Trille") or trill_plain ("\trille") on the
// note or chord note n at the pitch text p. No trill record for it prints
// "Problem in dotrill.  Call Dr. Vell" (plain stop).
std::string trill_text(const KorbState& st, const OrnamentNote& n, int bit, const std::string& p);

// The ornaments of main note ip (within the bar) of voice ivx, appended to the
// output line. A dotted note keeps its ornword::close_paren (the "m" dot) for
// the note writer. Uses and then clears the slur writer's up-slur level. The
// voice's staff is looked up only for a note that has ornaments.
void write_note_ornaments(KorbState& st, int ivx, int ip);

// The ornaments of chord record k of main note ip, for the chord-note text;
// dur is the duration the chord note is drawn with.
std::string chord_note_ornaments(KorbState& st, int iv, int ivx, int ip, int k, int dur);

}  // namespace korb
