// The block reader: turns the symbols of one input block into note records,
// one symbol (or one chain: a note pair, an xtuplet) per call.
#pragma once

#include <string>
#include <vector>

namespace korb {

struct KorbState;
struct NoteRecords;

// Before the first symbol of a block: staff 1, voice 1, and the per-block side lists
// (chords, graces, dynamics, trills, ornament shifts, figures, literal strings, user
// spaces, voltas, the multibar rest, clef-change counts) emptied. The driver then does its
// staff reset for every staff (reset_voice, and clefpos[iv][0] = the staff's middle line).
void begin_block(KorbState& st);

// The marks that follow voice 1's last note of the block just written, for the next block.
struct CarriedMarks {
    int flag1 = 0;            // carried_flag1_marks bits
    int flag2 = 0;            // carried_flag2_marks bits
    std::string voltatext;    // the text of a volta that starts there
    // A literal TeX string after the last note of a voice, in the order read.
    struct Literal {
        int staff;
        bool second_voice;   // of the staff's second voice
        std::string text;
    };
    std::vector<Literal> literals;
};
CarriedMarks marks_after_last_note(const NoteRecords& nr, int nv);

// After the block start: the carried marks go onto voice 1's first note, with the key of a
// carried key change (cmds.newkey, which this block's own "K" may overwrite) kept aside.
void place_carried_marks(KorbState& st, const CarriedMarks& marks);

// Once the block is read: each carried literal string goes before the first note of its
// voice, ahead of the block's own strings there. A second voice's string goes to the
// staff's first voice when this block has no second voice on that staff.
void place_carried_literals(KorbState& st, const CarriedMarks& marks);

// Reads one symbol. Clears `reading` after the "/" that ends the block's last voice line;
// sets st.score.eoi (and clears `reading`) when the input ends before the next symbol.
void read_symbol(KorbState& st, bool& reading);

// A voice starts afresh in a block: no notes, time 0, no forced beams, shifted dots or
// user shifts, and the flag words of notes 1..200 cleared (pitch and duration are kept:
// every note read overwrites them).
void reset_voice(NoteRecords& nr, int ivx);

}  // namespace korb
