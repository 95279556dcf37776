/*
 * Finds the dynamic records of a note by voice and block index and writes each as a text placed
 * below the staff and the note. The level comes from the lowest note, the stem and the middle
 * line, and then the user's shifts are added. For a chord, prepare_chord must already have set
 * st.bar.chordlow.
 */
#include "second-pass/notes/dynamics.hpp"

#include <algorithm>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/notes/dot_shift.hpp"
#include "second-pass/notes/ornaments.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

std::string dynamic_name(int code) {
    static const char table[] = "ppppppp pp  p   mp  mf  f   fp  sf  ff  fff ffff";
    if (code < 1 || code > 12) return {};
    // Each name fills a cell of four characters, padded with blanks: code 6 starts at offset 20,
    // reads "mf  " and is trimmed to "mf".
    std::string name(table + 4 * (code - 1), 4);
    return name.substr(0, name.find_last_not_of(' ') + 1);
}

namespace {

// One dynamic mark (record rec) under note ip of voice ivx.
void write_one_dynamic(KorbState& st, int iv, int ivx, int ip, int rec) {
    const NoteRecords& nr = st.notes;
    std::string name = dynamic_name(get(rec, dynrec::code));
    if (name.empty()) kor::error_stop("Unknown dynamic mark");

    int ncm = middle_line_level(st, iv, ivx, ip);
    bool chord = has(nr.nflag1[ivx][ip], nflag1::has_chord_notes);
    int lowest = chord ? st.bar.chordlow : mark_level(st, ivx, ip, ncm);
    bool high = st.bar.inbeam[ivx] || stem_direction(st, iv, ivx, ip) == 'u';
    // A down stem needs more room under the head, hence seven levels and not one.
    int base = lowest - (high ? 1 : 7);
    // Never higher than nine levels below the middle line: with ncm 35, lowest 30 and an up stem,
    // base is 29 and the level 24.
    int level = std::min(base, ncm - 4) - 5;
    if (has(rec, dynrec::vertical_given)) level += get(rec, dynrec::vertical_shift) - 32;

    OutputText& out = st.out;
    bool shifted = has(rec, dynrec::horizontal_given);
    if (shifted) {
        // Tenths with a bias of 64: a stored 74 gives 1.0. The brace opened here encloses the
        // whole mark and is closed after the name.
        float h = static_cast<float>(get(rec, dynrec::horizontal_shift) - 64) * 0.1f;
        out.appendout("\\roffset{" + dot_value(h) + "}{");
    }
    std::string p = pitch_text(level, ncm, st.bar.octave);
    if (p.size() == 1) p = "{" + p + "}";
    out.appendout("\\zcharnote" + p);
    out.appendout("{\\" + name + "}");
    if (shifted) out.appendout("}");
}

}  // namespace

// Every mark of the note, in the order read: a note may carry several.
void write_dynamic(KorbState& st, int iv, int ivx, int ip) {
    const NoteRecords& nr = st.notes;
    // The records count notes through the block, so the index within the bar needs the voice's
    // offset.
    int note = ip + st.grid.noteoffset[ivx];
    bool found = false;
    for (int k = 1; k <= nr.ndyn && k <= maxdyns; ++k) {
        const int rec = nr.dynrec[k];
        if (get(rec, dynrec::voice) != ivx || get(rec, dynrec::note) != note) continue;
        found = true;
        write_one_dynamic(st, iv, ivx, ip, rec);
    }
    if (!found) kor::error_stop("problem finding idyndat");
}

}  // namespace korb
