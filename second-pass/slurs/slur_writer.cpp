#include "second-pass/slurs/slur_writer.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/notes/dot_shift.hpp"
#include "second-pass/slurs/slur_pool.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

using kor::btest;
using kor::getbits;

namespace {

int identifier(int rec1) { return get(rec1, slurrec1::identifier); }
int level_of(int rec2) { return get(rec2, slurrec2::level); }
bool opens(int rec1) { return has(rec1, slurrec1::opens); }

// Everything one call needs to know about the note and its staff.
struct Context {
    SlurNote note;
    int staffvoice = 1;    // 1 or 2 on the staff
    int blocknote = 0;     // the note's index in the block, as the records hold it
    int lev = 0;           // the note's own pitch level
    bool stemup = false;
    bool chord = false;    // the note has chord notes
    bool twovoices = false;
    bool topvoice = false; // the last voice of the top staff: its slurs raise the bar number
    bool collision = false;
    int chordlow = 0;
    int chordhigh = 0;
};

bool on_note(const SlurState& sl, int k, const Context& c) {
    const int r = sl.slurrec1[k];
    return get(r, slurrec1::staff) == c.note.iv && get(r, slurrec1::note) == c.blocknote &&
           get(r, slurrec1::staff_voice) == c.staffvoice - 1;
}

// A tie and an unnamed slur on the same pitch, both opening or both closing:
// the tie is then drawn one level further out.
bool tie_meets_slur(const SlurState& sl, const Context& c) {
    int tie = 0, slur = 0;
    for (int k = 1; k <= std::min(sl.nslur, maxslurs); ++k) {
        if (!on_note(sl, k, c)) continue;
        if (tie == 0 && identifier(sl.slurrec1[k]) == tie_id) tie = k;
        if (slur == 0 && identifier(sl.slurrec1[k]) == noslur_id) slur = k;
    }
    return tie != 0 && slur != 0 && level_of(sl.slurrec2[tie]) == level_of(sl.slurrec2[slur]) &&
           opens(sl.slurrec1[tie]) == opens(sl.slurrec1[slur]);
}

Context context_of(const KorbState& st, const SlurNote& note) {
    const NoteRecords& n = st.notes;
    Context c;
    c.note = note;
    c.staffvoice = note.ivx <= st.score.nv ? 1 : 2;
    c.blocknote = note.ip + st.grid.noteoffset[note.ivx];
    c.lev = n.pitchlev[note.ivx][note.ip];
    c.stemup = note.inbeam ? note.beamup : stem_direction(st, note.iv, note.ivx, note.ip) == 'u';
    c.chord = has(n.nflag1[note.ivx][note.ip], nflag1::has_chord_notes);
    c.twovoices = n.nvmx[note.iv] == 2;
    const int nv = st.score.nv;
    c.topvoice = note.iv == nv && note.ivx == n.ivmx[nv][n.nvmx[nv] == 2 ? 2 : 1];
    c.collision = has(n.nflag2[note.ivx][note.ip], nflag2::tie) && tie_meets_slur(st.slurs, c);
    c.chordlow = st.bar.chordlow;
    c.chordhigh = st.bar.chordhigh;
    return c;
}

// Direction of a slur that opens here and was not given in the input.
char chosen_direction(const KorbState& st, const Context& c, int level) {
    if (c.twovoices) return c.staffvoice == 1 ? 'd' : 'u';
    char dir;
    if (c.note.inbeam) dir = c.note.beamup ? 'd' : 'u';
    else dir = slur_letter(c.lev, c.note.mid, st.cmds.midlineflag);
    if (c.chord) dir = level > c.note.mid ? 'u' : 'd';
    return dir;
}

// A staccato or tenuto on the notehead side pushes the slur one level out,
// two when the note sits on a line close to the middle of the staff.
int articulation_step(const KorbState& st, const Context& c, char dir) {
    const int orn = st.notes.ornword[c.note.ivx][c.note.ip];
    if (!has(orn, ornword::staccato) && !has(orn, ornword::tenuto)) return 0;
    if (!((c.stemup && dir == 'd') || (!c.stemup && dir == 'u'))) return 0;
    const int mid = c.note.mid;
    const bool online = std::abs(c.lev - mid) % 2 == 0 && (c.stemup ? c.lev >= mid - 2 : c.lev <= mid + 2);
    const int step = c.stemup ? -1 : 1;
    return online ? 2 * step : step;
}

int tie_extra(const Context& c, int rec1, char dir) {
    if (!c.collision || identifier(rec1) != tie_id) return 0;
    return dir == 'd' ? -1 : 1;
}

// A slur on a chord note that is shifted left or right moves with it.
int chord_shift(const Context& c, int rec2, char dir) {
    if (!c.chord) return 0;
    const int level = level_of(rec2);
    if (has(rec2, slurrec2::chord_left)) return level == c.chordlow && dir == 'd' ? -2 : -10;
    if (has(rec2, slurrec2::chord_right)) return level == c.chordhigh && dir == 'u' ? 2 : 10;
    return 0;
}

// "{" + the horizontal shift in noteheads + "}" appended to text, or nothing without one.
void append_shift_field(std::string& text, int h) {
    if (h == 0) return;
    text += '{';
    text += dot_value(static_cast<float>(h) / 10.0f);
    text += '}';
}

// The up-slur level left for the ornaments; a slur on a chord note counts only
// on the chord's top note.
void note_up_slur(SlurState& sl, const Context& c, int rec1, int rec2, int at, int& upslur) {
    if (has(rec2, slurrec2::chord_note) && level_of(rec2) != c.chordhigh) return;
    upslur = at;
    if (c.topvoice && at > sl.slurlevel) {
        sl.slurlevel = at;
        sl.slurlevelid = identifier(rec1);
    }
}

void write_start(KorbState& st, const Context& c, int k, int& upslur) {
    SlurState& sl = st.slurs;
    int& r1 = sl.slurrec1[k];
    const int r2 = sl.slurrec2[k];
    const int level = level_of(r2);
    int v = get(r2, slurrec2::vertical_shift) - 32;
    int h = get(r2, slurrec2::horizontal_shift) - 64;
    char dir =
        has(r1, slurrec1::direction_given) ? (has(r1, slurrec1::upward) ? 'u' : 'd') : chosen_direction(st, c, level);
    if (dir == 'u') set(r1, slurrec1::upward);
    const int extra = tie_extra(c, r1, dir);
    v += articulation_step(st, c, dir);
    const int n = take_slur_number(sl);
    set(r1, slurrec1::tex_number, n);
    if (c.stemup && dir == 'u') h += 8;
    if (has(r2, slurrec2::option_t)) {
        if (dir == 'd') {
            v += 1;
            h += 8;
        } else {
            v -= 1;
            if (!c.stemup) h += 8;
        }
    }
    h += chord_shift(c, r2, dir);
    std::string text = has(r2, slurrec2::dotted) ? "\\dotted" : "";
    text += h == 0 ? "\\islur" : "\\is";
    text += dir;
    text += kor::iw(n, 1);
    append_pitch(text, level + extra + v, c.note.mid, st.bar.octave, false);
    append_shift_field(text, h);
    if (dir == 'u') note_up_slur(sl, c, r1, r2, level + extra + v, upslur);
    st.out.appendout(text);
    set(r1, slurrec1::note, 0);
}

void write_end(KorbState& st, const Context& c, int k, int& upslur) {
    SlurState& sl = st.slurs;
    const int r1 = sl.slurrec1[k];
    const int r2 = sl.slurrec2[k];
    int start = 0;
    for (int j = k - 1; j >= 1 && start == 0; --j) {
        const int s = sl.slurrec1[j];
        if (get(s, slurrec1::staff) == get(r1, slurrec1::staff) &&
            get(s, slurrec1::staff_voice) == get(r1, slurrec1::staff_voice) && identifier(s) == identifier(r1))
            start = j;
    }
    if (start == 0) kor::error_stop("Bad place in doslur");
    const int n = get(sl.slurrec1[start], slurrec1::tex_number);
    const char dir = has(sl.slurrec1[start], slurrec1::upward) ? 'u' : 'd';
    const int level = level_of(r2);
    int v = get(r2, slurrec2::vertical_shift) - 32;
    int h = get(r2, slurrec2::horizontal_shift) - 64;
    if (!c.stemup && dir == 'd') h -= 8;
    if (has(r2, slurrec2::option_t)) {
        if (dir == 'u') {
            h -= 8;
            v -= 1;
        } else {
            v += 1;
            if (c.stemup) h -= 8;
        }
    }
    h += chord_shift(c, r2, dir);
    v += articulation_step(st, c, dir);
    const int extra = tie_extra(c, r1, dir);
    std::string text = h == 0 ? "\\tslur" : "\\ts";
    text += kor::iw(n, 1);
    append_pitch(text, level + extra + v, c.note.mid, st.bar.octave, false);
    append_shift_field(text, h);
    if (dir == 'u') note_up_slur(sl, c, r1, r2, level + extra + v, upslur);
    if (c.topvoice && sl.slurlevel > 0 && sl.slurlevelid == identifier(r1)) sl.slurlevel = 0;
    st.out.appendout(text);
    release_slur_number(sl, n);
    sl.slurrec1[start] = sl.slurrec2[start] = 0;
    sl.slurrec1[k] = sl.slurrec2[k] = 0;
}

// Moves the records still waiting down over the pairs just completed.
void drop_finished(SlurState& sl) {
    sl.nslur = std::min(sl.nslur, maxslurs);
    int kept = 0;
    for (int k = 1; k <= sl.nslur; ++k) {
        if (sl.slurrec1[k] == 0) continue;
        ++kept;
        sl.slurrec1[kept] = sl.slurrec1[k];
        sl.slurrec2[kept] = sl.slurrec2[k];
    }
    for (int k = kept + 1; k <= sl.nslur; ++k) sl.slurrec1[k] = sl.slurrec2[k] = 0;
    sl.nslur = kept;
}

}  // namespace

int write_slurs(KorbState& st, const SlurNote& note) {
    SlurState& sl = st.slurs;
    const Context c = context_of(st, note);
    int upslur = 0;
    const int count = std::min(sl.nslur, maxslurs);
    for (int k = 1; k <= count; ++k) {
        if (!on_note(sl, k, c)) continue;
        if (opens(sl.slurrec1[k])) write_start(st, c, k, upslur);
        else write_end(st, c, k, upslur);
    }
    drop_finished(sl);
    sl.upslurlevel = upslur;
    return upslur;
}

}  // namespace korb
