// Chord notes ("z", belonging to the note before) and grace groups ("G", belonging to
// the note after, or with "A" and "W" to the note before); accidental shifts.
#include <cctype>
#include <cstring>

#include "common/console.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/pitch_duration.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }
// strchr also finds the terminating null, so '\0' has to be ruled out first.
bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }
int staffvoice(const KorbState& st) { return st.notes.rd.ivx <= st.score.nv ? 1 : 2; }

// An octave digit fixes the level outright. Without one the pitch is relative: prevlev moves 7
// levels per octave sign, then the level of the letter nearest to it is taken, so from 30 one "+"
// searches around 37. The result stays in prevlev, which makes the order of calls matter: each
// note is the reference for the next.
int level_of(KorbState& st, char letter, int octave, int octshift) {
    ReaderState& rd = st.notes.rd;
    int transpose = st.cmds.transpose;
    if (octave > 0) {
        rd.prevlev = pitch_level(letter, octave + octshift, transpose);
    } else {
        rd.prevlev += 7 * octshift;
        rd.prevlev = nearest_level(letter, rd.prevlev, transpose);
    }
    return rd.prevlev;
}

// "d+x" or "d+x+y" on a chord note: its dot shifted, in tenths + 64.
void chord_dot_shift(KorbState& st, int k) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    char sign = char_at(rd, rd.icol + 1);
    char after = char_at(rd, rd.icol + 2);
    // Only looks ahead: when no signed number follows the "d", nothing has been consumed and the
    // option loop goes on from there.
    if ((sign != '+' && sign != '-') || !(is_digit(after) || after == '.')) return;
    set(nr.chordrec[k], chordrec::dot_shifted);
    // The first call steps onto the sign, the second onto the number's first character, where
    // read_number starts.
    next_char(st);
    next_char(st);
    char term;
    // Rounded to tenths around a zero point of 64: "+1.5" is stored as 79, "-1.5" as 49.
    int t = static_cast<int>(read_number(st, term) * 10.0f + 0.5f);
    set(nr.chordshift[k], chordshift::dot_x, sign == '+' ? 64 + t : 64 - t);
    // 64 stands for no shift, kept when the second number is absent.
    int second = 64;
    if (term == '+' || term == '-') {
        char sign2 = term;
        next_char(st);
        int t2 = static_cast<int>(read_number(st, term) * 10.0f + 0.5f);
        second = sign2 == '+' ? 64 + t2 : 64 - t2;
    }
    set(nr.chordshift[k], chordshift::dot_y, second);
    // The character that ended the number is already read; stepping back lets the caller's loop
    // see it again.
    rd.icol -= 1;
}

// Slurs opened with "(" just before this chord note belong to it, on main note n.
void pending_slurs_to_chord(KorbState& st, int n, int k, int level) {
    NoteRecords& nr = st.notes;
    SlurState& sl = st.slurs;
    int ivx = nr.rd.ivx;
    for (int j = sl.npendslur; j >= 1; --j) {
        // The pending slurs are the newest records: with nslur 10 and npendslur 2 these are 9 and
        // 10.
        int rec = sl.nslur - j + 1;
        if (rec < 1) continue;
        set(sl.slurrec2[rec], slurrec2::level, level);
        set(sl.slurrec2[rec], slurrec2::chord_note);
        set(sl.slurrec2[rec], slurrec2::chord_shift, get(nr.chordrec[k], chordrec::head_shift));
        set(sl.slurrec1[rec], slurrec1::note, get(sl.slurrec1[rec], slurrec1::note) - 1);
        // The slur was booked on the note to come, n + 1; both its note number and this flag move
        // back to main note n.
        clear(nr.nflag2[ivx][n + 1], nflag2::slur_or_tie);
        set(nr.nflag2[ivx][n], nflag2::slur_or_tie);
    }
    // Without this reset the next chord note would claim the same slurs again.
    sl.npendslur = 0;
}

}  // namespace

// Expects icol on the sign. On false icol stands there still, so the caller can take "+" or "-" as
// an octave step. On true it stands on the last character of the shift.
bool read_accidental_shift(KorbState& st, int& word) {
    ReaderState& rd = st.notes.rd;
    char sign = char_at(rd, rd.icol);
    char after = char_at(rd, rd.icol + 1);
    if (!one_of(char_at(rd, rd.icol - 1), "sfn")) return false;
    if (!(is_digit(after) || (after == '.' && is_digit(char_at(rd, rd.icol + 2))))) return false;
    bool vertical = sign == '+' || sign == '-';
    float dir = (sign == '+' || sign == '>') ? 1.0f : -1.0f;
    int start = rd.icol;
    next_char(st);
    char term;
    float x = read_number(st, term);
    if (vertical) {
        // A vertical shift counts only when a second, signed number follows. Otherwise the sign
        // and digit are given back to be read as octave signs and octave.
        if (term != '+' && term != '-') {
            rd.icol = start;
            return false;
        }
        set(word, accword::vertical_shift, static_cast<int>(dir * x + 32.5f));
        // From here dir and x describe the horizontal part. "+2-0.5" stores 34 for the vertical
        // shift and, from (-0.5 + 3.22) * 20, 54 for the horizontal one; a horizontal shift of
        // zero would be 64.
        dir = term == '+' ? 1.0f : -1.0f;
        next_char(st);
        x = read_number(st, term);
    }
    set(word, accword::horizontal_shift, static_cast<int>((dir * x + 3.22f) * 20.0f));
    rd.icol -= 1;
    return true;
}

void read_chord_note(KorbState& st, int n, bool inxtup) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    check_room(nr.nchord + 1, maxchords, "chord notes");
    int k = ++nr.nchord;
    set(nr.nflag1[ivx][n], nflag1::has_chord_notes);
    // Voice and note share the word, the note in the low 8 bits: voice 2, note 5 gives 517. The
    // plain assignment also wipes flags left in a reused entry.
    nr.chordrec[k] = ivx * 256 + n;
    nr.chordshift[k] = 0;
    nr.chordorn[k] = 0;
    char letter = next_char(st);
    int octave = 0, octshift = 0;
    // In an xtuplet "d" is no option, so it ends this loop and falls to the skipping below.
    const char* options = inxtup ? "fsn+-<>12345678re" : "fsn+-<>12345678red";
    char c;
    for (c = next_char(st); one_of(c, options); c = next_char(st)) {
        if (c == 'f' || c == 's' || c == 'n') {
            if (has(nr.chordrec[k], chordrec::accidental_given)) {
                set(nr.chordrec[k], chordrec::doubled);
            } else {
                set(nr.chordrec[k], chordrec::accidental_given);
                set(nr.chordrec[k], chordrec::accidental, c == 'f' ? 1 : c == 's' ? 2 : 3);
            }
        } else if (c == '+' || c == '-' || c == '<' || c == '>') {
            // The shift arrives in the accword layout and is copied from there into the fields of
            // chordshift.
            int scratch = 0;
            if (read_accidental_shift(st, scratch)) {
                set(nr.chordshift[k], chordshift::acc_vertical_shift, get(scratch, accword::vertical_shift));
                set(nr.chordshift[k], chordshift::acc_horizontal_shift, get(scratch, accword::horizontal_shift));
            } else if (c == '+') {
                octshift += 1;
            } else if (c == '-') {
                octshift -= 1;
            }
        } else if (is_digit(c)) {
            octave = c - '0';
        } else if (c == 'r') {
            set(nr.chordrec[k], chordrec::right);
            set(nr.nflag3[ivx][n], nflag3::chord_has_right);
        } else if (c == 'e') {
            set(nr.chordrec[k], chordrec::left);
            set(nr.nflag3[ivx][n], nflag3::chord_has_left);
        } else if (c == 'd') {
            chord_dot_shift(st, k);
        }
    }
    if (inxtup) {
        // inside an xtuplet the rest of the chord symbol is not read
        while (c != ' ') c = next_char(st);
    } else if (c != ' ') {
        rd.icol -= 1;   // the character that ended the chord note starts the next symbol
    }
    // Octave signs may stand anywhere among the options, so the level is worked out only after the
    // loop. The slurs come last because they copy this level and the head shift.
    int level = record_level(st, level_of(st, letter, octave, octshift), chordrec::level, "chord note");
    set(nr.chordrec[k], chordrec::level, level);
    pending_slurs_to_chord(st, n, k, level);
    if (!inxtup) {
        int main = nr.pitchlev[ivx][n];
        // The first chord note starts the range from the main note, later ones widen it: main 30
        // with 34 and then 27 gives 30 to 34, then 27 to 34.
        if (rd.mainnote) {
            nr.chordlow = main < level ? main : level;
            nr.chordhigh = main > level ? main : level;
        } else {
            if (level < nr.chordlow) nr.chordlow = level;
            if (level > nr.chordhigh) nr.chordhigh = level;
        }
    }
    rd.mainnote = false;
}

namespace {

// The options of a grace group, up to the first grace note's letter.
char grace_options(KorbState& st, int k) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    int nn = nr.nn[ivx];
    char c = next_char(st);
    while (!(c >= 'a' && c <= 'g')) {
        if (c == 'W' || c == 'A') {
            // The group was booked on the next note; "A" or "W" moves it, with its flag, to the
            // note already read.
            nr.gracenote[k] = nn;
            clear(nr.nflag2[ivx][nn + 1], nflag2::grace_before);
            set(nr.nflag2[ivx][nn], nflag2::grace_before);
            // Together with the test under "s" this makes the order of "s" and "A" or "W"
            // irrelevant.
            if (nr.graceslur[k]) set(nr.ornword[ivx][nn], ornword::grace_slur);
            set(nr.nflag1[ivx][nn], c == 'A' ? nflag1::grace_after_a : nflag1::grace_after_w);
            clear(nr.nflag1[ivx][nn], c == 'A' ? nflag1::grace_after_w : nflag1::grace_after_a);
        } else if (c == 'm') {
            nr.gracebeams[k] = next_char(st) - '0';
        } else if (c >= '1' && c <= '9') {
            char term;
            nr.ngracenotes[k] = kor::intof(read_number(st, term));
            c = term;
            // The terminator is itself the next option or the first letter, so it must be examined
            // without reading on.
            continue;
        } else if (c == 'l') {
            nr.graceup[k] = false;
        } else if (c == 's') {
            nr.graceslur[k] = true;
            if (nn > 0 && has_any(nr.nflag1[ivx][nn], nflag1::grace_after))
                set(nr.ornword[ivx][nn], ornword::grace_slur);
        } else if (c == 'x') {
            nr.graceslash[k] = true;
        }
        c = next_char(st);
    }
    return c;
}

// One grace note whose letter has been read: accidentals, octave, pitch.
void grace_note(KorbState& st, int j, char letter) {
    NoteRecords& nr = st.notes;
    int octave = 0, octshift = 0;
    nr.graceacc[j] = 0;
    for (char c = next_char(st); c != ' '; c = next_char(st)) {
        if (c == '+') {
            octshift += 1;
        } else if (c == '-') {
            octshift -= 1;
        } else if (c == 'f' || c == 's' || c == 'n') {
            int code = c == 'f' ? 1 : c == 's' ? 2 : 3;
            nr.graceacc[j] = nr.graceacc[j] == 0 ? code : nr.graceacc[j] + graceacc_doubled;
        } else {
            octave = c - '0';
        }
    }
    nr.gracelev[j] = level_of(st, letter, octave, octshift);
}

}  // namespace

void read_grace(KorbState& st) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int nn = nr.nn[ivx];
    check_room(nr.ngrace + 1, maxgraces, "grace groups");
    int k = ++nr.ngrace;
    nr.gracevoice[k] = ivx;
    nr.gracenote[k] = nn + 1;
    // Groups lie end to end in the note arrays: if group 1 holds 3 notes, group 2 starts at 4.
    nr.gracefirst[k] = k == 1 ? 1 : nr.gracefirst[k - 1] + nr.ngracenotes[k - 1];
    set(nr.nflag2[ivx][nn + 1], nflag2::grace_before);
    // These defaults must be set before grace_options, which overwrites them.
    nr.ngracenotes[k] = 1;
    nr.gracebeams[k] = 1;
    nr.graceup[k] = true;
    nr.graceslur[k] = false;
    nr.graceslash[k] = false;
    char letter = grace_options(st, k);
    int first = nr.gracefirst[k];
    int last = first + nr.ngracenotes[k] - 1;
    // The count is known only after the options, and the check must precede the writes to graceacc
    // and gracelev.
    check_room(last, maxgracenotes, "grace notes");
    int sv = staffvoice(st);
    // a group before the voice's first note starts from the level kept from the last block
    if (nn == 0) rd.prevlev = rd.savedlev[rd.iv][sv];
    for (int j = first; j <= last; ++j) {
        if (j > first) {
            do letter = next_char(st);
            while (letter == ' ');
        }
        grace_note(st, j, letter);
    }
    // Saved back so that a second group before the first note goes on from the last grace note's
    // level.
    if (nn == 0) rd.savedlev[rd.iv][sv] = rd.prevlev;
}

}  // namespace korb
