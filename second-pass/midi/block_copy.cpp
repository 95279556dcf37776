/*
 * Takes a snapshot of one block's records, sized by what the block uses and not by the full
 * tables. copy_block first has last_read settle how far each voice must reach, then NoteWords
 * packs those notes into one array, and the side lists follow with their own counts. Entry 0 is
 * kept throughout, so indexes from the note records stay valid in the copy.
 */
#include "second-pass/midi/block_copy.hpp"

#include <algorithm>

namespace korb::midi {

namespace {

bool in_block(int note) { return note >= 1 && note <= maxnotes; }

// The last note index the listener reads in each voice: its notes, the notes its
// grace groups belong to and, in voice 1, the note after each bar line of the block.
std::array<int, maxvoices + 1> last_read(const NoteRecords& nr) {
    std::array<int, maxvoices + 1> last{};
    for (int v = 1; v <= maxvoices; ++v) last[v] = std::clamp(nr.nn[v], 0, maxnotes);
    for (int g = 1; g <= std::min(nr.ngrace, maxgraces); ++g) {
        const int v = nr.gracevoice[g];
        // A group may belong to a note beyond the voice's own count, which then has to be copied
        // too.
        if (v >= 1 && v <= maxvoices && in_block(nr.gracenote[g])) last[v] = std::max(last[v], nr.gracenote[g]);
    }
    last[1] = std::max(last[1], 1);
    // The block's last bar is left out: with three bars ending at notes 8, 16 and 24, only notes 9
    // and 17 are asked for.
    for (int b = 1; b < std::clamp(nr.blockbar, 0, maxbars); ++b)
        if (in_block(nr.barend[1][b] + 1)) last[1] = std::max(last[1], nr.barend[1][b] + 1);
    return last;
}


// Entries 0..count of a side list.
template <std::size_t N>
void copy_used(const std::array<int, N>& from, int count, SideList& to) {
    // A count of 5 copies six entries, 0 to 5; a count past the table's end is cut to its last
    // entry, and 0 or less still copies entry 0.
    const auto n = static_cast<std::ptrdiff_t>(std::clamp(count, 0, static_cast<int>(N) - 1)) + 1;
    to.assign(from.begin(), from.begin() + n);
}

// The last grace note the block's groups name.
int last_grace_note(const NoteRecords& nr) {
    int last = 0;
    for (int g = 1; g <= std::min(nr.ngrace, maxgraces); ++g) {
        const int first = nr.gracefirst[g], count = nr.ngracenotes[g];
        // The last note of a group that starts at 5 with 3 notes is 7; empty groups and those
        // running past the table do not count.
        if (first >= 1 && count >= 1 && first + count - 1 <= maxgracenotes) last = std::max(last, first + count - 1);
    }
    return last;
}

}  // namespace

// Lays the voices end to end, one run of `tables` words per note. With last[1] = 2, voice 1 fills
// entries 0 to 2 and voice 2 starts at entry 3, so its note 1 begins at word (3 + 1) * tables.
void NoteWords::assign(const NoteRecords& nr, const std::array<int, maxvoices + 1>& last) {
    int notes = 0;
    for (int v = 1; v <= maxvoices; ++v) notes += last[v] + 1;
    words_.resize(static_cast<std::size_t>(notes) * tables);
    int* out = words_.data();
    int at = 0;
    for (int v = 1; v <= maxvoices; ++v) {
        first_[static_cast<std::size_t>(v)] = at;
        at += last[v] + 1;
        for (int n = 0; n <= last[v]; ++n, out += tables) {
            out[pitchlev] = nr.pitchlev[v][n];
            out[notedur] = nr.notedur[v][n];
            out[accword] = nr.accword[v][n];
            out[nflag1] = nr.nflag1[v][n];
            out[nflag2] = nr.nflag2[v][n];
            out[nflag3] = nr.nflag3[v][n];
            out[ornword] = nr.ornword[v][n];
        }
    }
}

void copy_block(const NoteRecords& nr, const SlurState& slurs, BlockCopy& copy) {
    copy.nvmx = nr.nvmx;
    copy.ivmx = nr.ivmx;
    copy.nn = nr.nn;
    const std::array<int, maxvoices + 1> last = last_read(nr);
    copy.notes.assign(nr, last);
    copy.nchord = nr.nchord;
    copy_used(nr.chordrec, nr.nchord, copy.chordrec);
    copy_used(nr.chordorn, nr.nchord, copy.chordorn);
    copy.ndyn = nr.ndyn;
    copy_used(nr.dynrec, nr.ndyn, copy.dynrec);
    copy.ngrace = nr.ngrace;
    copy_used(nr.gracevoice, nr.ngrace, copy.gracevoice);
    copy_used(nr.gracenote, nr.ngrace, copy.gracenote);
    copy_used(nr.ngracenotes, nr.ngrace, copy.ngracenotes);
    copy_used(nr.gracefirst, nr.ngrace, copy.gracefirst);
    // Levels and accidentals are indexed by grace note, not by group, so ngrace cannot size them.
    const int grace_notes = last_grace_note(nr);
    copy_used(nr.gracelev, grace_notes, copy.gracelev);
    copy_used(nr.graceacc, grace_notes, copy.graceacc);
    copy.nvolta = nr.nvolta;
    // Texts past nvolta may remain from an earlier block when the copy is reused, so nvolta bounds
    // what may be read.
    for (int k = 1; k <= std::min(nr.nvolta, maxvoltas); ++k) copy.voltatext[k] = nr.voltatext[k];
    copy.blockbar = nr.blockbar;
    copy.barend_top = nr.barend[1];
    copy.mbrestbar = nr.mbrestbar;
    copy.mbrestlen = nr.mbrestlen;
    copy.nslur = slurs.nslur;
    copy_used(slurs.slurrec1, slurs.nslur, copy.slurrec1);
    copy_used(slurs.slurrec2, slurs.nslur, copy.slurrec2);
}

}  // namespace korb::midi
