// What the MIDI listener reads of one input block, copied out of the note records
// so that it can be heard on its own thread while the engraving changes the tables.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "second-pass/state/note_records.hpp"
#include "second-pass/state/slur_state.hpp"

namespace korb::midi {

// What the block's records do not say about the score around them.
struct BlockContext {
    int staves = 1;                              // nv
    std::array<int, 8> staff_instrument{};       // header instrument (1..) of each staff
    std::vector<std::string> instrument_names;   // the header's instruments, [0] is instrument 1
    int key = 0;                                 // key signature in force when the piece starts
    int new_key = 0;                             // key after a change marked in this block
    int first_bar_units = 64;                    // the block's first bar (a pickup), in 64ths
    int bar_units = 64;                          // its other bars
    int meter_count = 4;                         // time signature: beats
    int beat_units = 16;                         // and the beat in 64ths
    bool repeat_at_end = false;                  // the block ends with a right repeat
};

// The per-note words of the block that the listener reads, for its notes n (from 1)
// of each voice: the words of a note side by side, the voices one after the other,
// so that a copy touches little memory.
class NoteWords {
public:
    enum Table { pitchlev, notedur, accword, nflag1, nflag2, nflag3, ornword, tables };

    int word(Table table, int voice, int note) const {
        return words_[static_cast<std::size_t>((first_[static_cast<std::size_t>(voice)] + note) * tables + table)];
    }
    // Entries 0 .. last[ivx] of each voice.
    void assign(const NoteRecords& nr, const std::array<int, maxvoices + 1>& last);

private:
    std::vector<int> words_;
    std::array<int, maxvoices + 1> first_{};   // the place of entry 0 of each voice
};

// A side list of the block, entries 0 .. its count (the entries used), so that
// a copy holds only what the block has.
using SideList = std::vector<int>;

// The note records' fields the listener reads, under the same names; the note tables
// hold only the entries it reads, the side lists only their used entries.
struct BlockCopy {
    BlockContext ctx;
    // Voices and staves
    Row<maxstaves> nvmx{};
    std::array<std::array<int, 3>, maxstaves + 1> ivmx{};
    Row<maxvoices> nn{};
    // Notes: pitchlev(ivx, n) ... as in the note records
    NoteWords notes;
    int pitchlev(int voice, int note) const { return notes.word(NoteWords::pitchlev, voice, note); }
    int notedur(int voice, int note) const { return notes.word(NoteWords::notedur, voice, note); }
    int accword(int voice, int note) const { return notes.word(NoteWords::accword, voice, note); }
    int nflag1(int voice, int note) const { return notes.word(NoteWords::nflag1, voice, note); }
    int nflag2(int voice, int note) const { return notes.word(NoteWords::nflag2, voice, note); }
    int nflag3(int voice, int note) const { return notes.word(NoteWords::nflag3, voice, note); }
    int ornword(int voice, int note) const { return notes.word(NoteWords::ornword, voice, note); }
    // Chord notes
    int nchord = 0;
    SideList chordrec;
    SideList chordorn;
    // Dynamics
    int ndyn = 0;
    SideList dynrec;
    // Grace groups and grace notes
    int ngrace = 0;
    SideList gracevoice;
    SideList gracenote;
    SideList ngracenotes;
    SideList gracefirst;
    SideList gracelev;
    SideList graceacc;
    // Voltas
    int nvolta = 0;
    std::array<std::string, maxvoltas + 1> voltatext{};
    // Bars
    int blockbar = 0;
    Row<maxbars> barend_top{};   // barend[1]: nn(1) at the end of bar b
    int mbrestbar = 0;
    int mbrestlen = 0;
    // The slur list (ties are read from it)
    int nslur = 0;
    SideList slurrec1;
    SideList slurrec2;
};

// Copies the block's records into copy, reusing its storage; ctx is set by the caller.
void copy_block(const NoteRecords& nr, const SlurState& slurs, BlockCopy& copy);

}  // namespace korb::midi
