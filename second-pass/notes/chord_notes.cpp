/*
 * Turns the chord records of one main note into output text, one zero-width head at a time.
 * prepare_chord must run first for the same note: it leaves the record range and the extreme
 * levels in st.bar, and write_chord_notes walks that range. For each record the dot shifts,
 * ornaments and arpeggio sign go out ahead of the accidental and head.
 */
#include "second-pass/notes/chord_notes.hpp"

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/notation/accidental.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notes/arpeggios.hpp"
#include "second-pass/notes/dot_shift.hpp"
#include "second-pass/notes/ornaments.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

int chord_main(int rec) { return get(rec, chordrec::main_note); }
int chord_voice(int rec) { return get(rec, chordrec::voice); }
int chord_level(int rec) { return get(rec, chordrec::level); }

// A power of two has a single bit set, so other positive durations count as dotted: 48 & 47 = 32
// is dotted, 32 & 31 = 0 is not.
bool dotted(int dur) { return dur > 0 && (dur & (dur - 1)) != 0; }

// "\z", "\r" or "\l", the head for the main note's value, and its dots.
std::string chord_head(int rec, int dur, bool doubledot) {
    std::string text = has(rec, chordrec::right) ? "\\r" : has(rec, chordrec::left) ? "\\l" : "\\z";
    // A dotted 48 lies between 32 and 64, so without a side shift it gives "\zhp".
    text += dur >= 64 ? "w" : dur >= 32 ? "h" : "q";
    if (dotted(dur)) text += doubledot ? "pp" : "p";
    return text;
}

// Dot shifts of chord note k: the automatic one for the upper voice, then its own.
void chord_dots(KorbState& st, int iv, int ivx, int k, int dur, int mid, int d) {
    NoteRecords& n = st.notes;
    int& shift = n.chordshift[k];
    bool own = has(n.chordrec[k], chordrec::dot_shifted);
    if (auto_dot_shift(st, iv, ivx, dur, chord_level(n.chordrec[k]), mid)) {
        // Both shifts merge into one text. The field counts tenths above a bias of 64, so 20 off
        // means -2.0: a stored 74 becomes 54, or x = -1.0. The record itself changes, so a second
        // call for this note would move the dot again.
        if (own) set(shift, chordshift::dot_x, get(shift, chordshift::dot_x) - 20);
        else st.out.appendout(dot_shift_text(-2.0f, 0.0f, d));
    }
    if (!own) return;
    float x = static_cast<float>(get(shift, chordshift::dot_x) - 64) * 0.1f;
    float y = static_cast<float>(get(shift, chordshift::dot_y) - 64) * 0.1f;
    st.out.appendout(dot_shift_text(x, y, d));
}

std::string chord_accidental(KorbState& st, int k, int mid) {
    const NoteRecords& n = st.notes;
    int rec = n.chordrec[k];
    // A local copy: the flags added below do not reach the chord record.
    int code = get(rec, chordrec::accidental);
    if (has(rec, chordrec::doubled)) set(code, accword::doubled);
    if (st.cmds.accsize != 1000000.0f) set(code, accword::big);
    // Stored with a bias of 64, so 60 means -4; the vertical field is passed on undecoded.
    int x = get(n.chordshift[k], chordshift::acc_horizontal_shift) - 64;
    int vfield = get(n.chordshift[k], chordshift::acc_vertical_shift);
    return accidental_text(x, vfield, has(rec, chordrec::left), code, chord_level(rec), mid, st.bar.octave);
}

}  // namespace

void prepare_chord(KorbState& st, int ivx, int ip) {
    const NoteRecords& n = st.notes;
    int note = ip + st.grid.noteoffset[ivx];
    int first = 0;
    for (int k = 1; k <= n.nchord && first == 0; ++k)
        if (chord_main(n.chordrec[k]) == note && chord_voice(n.chordrec[k]) == ivx) first = k;
    if (first == 0) {
        kor::console().line("");
        kor::plain_stop("Failed to find first chord note!");
    }
    BarState& b = st.bar;
    b.chordfirst = b.chordlast = first;
    // Starting from the main note's own level makes the range cover the whole chord.
    b.chordhigh = b.chordlow = n.pitchlev[ivx][ip];
    for (int k = first; k <= n.nchord; ++k) {
        int rec = n.chordrec[k];
        // The records of one chord must be adjacent, since the range ends at the first one of
        // another note or voice.
        if (chord_main(rec) != note || chord_voice(rec) != ivx) break;
        b.chordlast = k;
        int lev = chord_level(rec);
        if (lev > b.chordhigh) b.chordhigh = lev;
        if (lev < b.chordlow) b.chordlow = lev;
    }
}

void write_chord_notes(KorbState& st, int iv, int ivx, int ip, int dur) {
    NoteRecords& n = st.notes;
    int mid = middle_line_level(st, iv, ivx, ip);
    bool doubledot = has(n.nflag2[ivx][ip], nflag2::double_dot);
    for (int k = st.bar.chordfirst; k >= 1 && k <= st.bar.chordlast; ++k) {
        int rec = n.chordrec[k];
        chord_dots(st, iv, ivx, k, dur, mid, doubledot ? 1 : 0);
        std::string orn = chord_note_ornaments(st, iv, ivx, ip, k, dur);
        if (!orn.empty()) st.out.appendout(orn);
        std::string text;
        if (has(rec, chordrec::accidental_given)) text = chord_accidental(st, k, mid);
        text += chord_head(rec, dur, doubledot);
        text += note_pitch(chord_level(rec), mid, st.bar.octave);
        if (has(rec, chordrec::arpeggio)) {
            int ev = get(n.nflag1[ivx][ip], nflag1::event);
            int t = ev >= 1 && ev <= st.grid.nevent ? st.grid.evtime[ev] : 0;
            write_arpeggio(st, t, iv, chord_level(rec), mid);
        }
        // Appended only now, so that an arpeggio sign stands before the accidental and head.
        st.out.appendout(text);
    }
}

}  // namespace korb
