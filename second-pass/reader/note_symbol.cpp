// Notes and rests: pitch letter, duration and octave digits, options; note pairs joined
// by "." or ","; xtuplets, whose notes share the written value of the first.
#include <cctype>
#include <cstring>
#include <string>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/pitch_duration.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// What one note symbol has told so far.
struct NoteReading {
    char letter = 'c';
    int n = 0;            // the note's index in its voice
    bool rest = false;
    int digits = 0;       // digits read: the duration digit, then the octave digit
    int octave = 0;       // the octave digit
    int octshift = 0;     // "+" and "-" octave shifts
    char dot = 'x';       // 'd' when dotted
    int pair = 0;         // 0 none, 1 "." read, 2 partner of ".", 3 "," read, 4 partner of ","
    bool fullbar = false; // a bare "r" after a rest that filled the bar
    bool mbrest = false;  // the multibar rest of this bar
};

int staffvoice(const KorbState& st) { return st.notes.rd.ivx <= st.score.nv ? 1 : 2; }

[[noreturn]] void note_stop(const std::string& what, int ivx, int n) {
    kor::plain_stop(what + ", ivx,nn:" + kor::free_int(ivx) + kor::free_int(n));
}

// Every "(" read before this note takes the note's level now that it is known.
void fill_pending_slurs(KorbState& st, int level) {
    SlurState& sl = st.slurs;
    if (sl.npendslur > 0) record_level(st, level, slurrec2::level, "slur's note");
    for (int k = sl.npendslur; k >= 1; --k) {
        int rec = sl.nslur - k + 1;
        if (rec >= 1) set(sl.slurrec2[rec], slurrec2::level, level);
    }
    sl.npendslur = 0;
}

// The pitch of a note: an explicit octave, or the letter nearest the previous note.
int note_level(KorbState& st, char letter, bool hasoctave, int octave, int octshift) {
    ReaderState& rd = st.notes.rd;
    int transpose = st.cmds.transpose;
    if (hasoctave) {
        rd.prevlev = pitch_level(letter, octave + octshift, transpose);
    } else {
        rd.prevlev += 7 * octshift;
        rd.prevlev = nearest_level(letter, rd.prevlev, transpose);
    }
    return rd.prevlev;
}

// Ornaments repeated from the note before, while the repeat mode is on.
void repeat_ornaments(KorbState& st, int ivx, int n) {
    NoteRecords& nr = st.notes;
    if (!nr.rd.ornrepeat || n < 2) return;
    nr.ornword[ivx][n] |= only(nr.ornword[ivx][n - 1], ornword::repeated | ornword::o_read);
    if (!has(nr.ornword[ivx][n], ornword::trill) && !has(nr.ornword[ivx][n], ornword::trill_plain)) return;
    float len = nr.ntrill > 0 ? nr.trilllen[nr.ntrill] : 1.0f;
    check_room(nr.ntrill + 1, maxtrills, "trills");
    nr.ntrill += 1;
    nr.trillvoice[nr.ntrill] = ivx;
    nr.trillnote[nr.ntrill] = n;
    nr.trillchord[nr.ntrill] = 0;
    nr.trilllen[nr.ntrill] = len;
}

// A new entry in the voice, with the marks every note gets on arrival.
int new_note(KorbState& st) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    check_room(nr.nn[ivx] + 1, maxnotes, "notes and rests in one voice");
    int n = ++nr.nn[ivx];
    repeat_ornaments(st, ivx, n);
    if (nr.rd.fbeamopen) set(nr.nflag1[ivx][n], nflag1::under_forced_beam);
    return n;
}

void start_note(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int sv = staffvoice(st);
    if (nr.nn[ivx] == 0) {
        rd.prevlev = rd.savedlev[rd.iv][sv];
        attach_carried_slurs(st, rd.iv, sv, ivx);
    }
    rd.mainnote = true;
    r.n = new_note(st);
    int n = r.n;
    r.dot = 'x';
    r.octave = 0;
    r.octshift = 0;
    r.fullbar = false;
    r.mbrest = false;
    r.rest = r.letter == 'r';
    if (r.rest) {
        set(nr.nflag3[ivx][n], nflag3::rest);
        if (char_at(rd, rd.icol + 1) == ' ' && n > 1) {
            if (has(nr.nflag2[ivx][n - 1], nflag2::whole_bar_rest)) set(nr.nflag2[ivx][n], nflag2::whole_bar_rest);
            // a bare "r" after a rest that filled the bar fills the bar again
            r.fullbar = has(nr.nflag3[ivx][n - 1], nflag3::rest) && nr.notedur[ivx][n - 1] == st.score.lenbar;
        }
    }
    nr.pitchlev[ivx][n] = sv == 1 ? 0 : 2;
}

void read_dot(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    r.dot = 'd';
    if (char_at(rd, rd.icol + 1) == 'd') {
        next_char(st);
        set(nr.nflag2[ivx][r.n], nflag2::double_dot);
    }
    char sign = char_at(rd, rd.icol + 1);
    char after = char_at(rd, rd.icol + 2);
    if ((sign != '+' && sign != '-') || !(is_digit(after) || after == '.')) return;
    set(nr.nflag3[ivx][r.n], nflag3::dot_shifted);
    check_room(nr.ndotshift[ivx] + 1, maxdotshifts, "shifted dots in one voice");
    int k = ++nr.ndotshift[ivx];
    next_char(st);
    next_char(st);
    char term;
    float x = read_number(st, term);
    nr.dotshiftx[ivx][k] = sign == '-' ? -x : x;
    nr.dotshifty[ivx][k] = 0.0f;
    if (term == '+' || term == '-') {
        char second = term;
        next_char(st);
        float y = read_number(st, term);
        nr.dotshifty[ivx][k] = second == '-' ? -y : y;
    }
    rd.icol -= 1;
}

void read_accidental(NoteRecords& nr, int ivx, int n, char c) {
    int& acc = nr.accword[ivx][n];
    if (acc == 0) {
        acc = c == 'f' ? 1 : c == 's' ? 2 : 3;
    } else {
        set(acc, accword::doubled);
    }
}

// "+" or "-" with a number moves a rest; the column goes back so that the character after
// the number (or a "." of a pair) is read as the next option.
void move_rest(KorbState& st, int n, char sign) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    next_char(st);
    char term;
    int v = kor::intof(read_number(st, term));
    nr.pitchlev[rd.ivx][n] = 100 + (sign == '-' ? -v : v);
    rd.icol -= char_at(rd, rd.icol - 1) == '.' ? 2 : 1;
}

void read_multibar(KorbState& st, NoteReading& r, char& c) {
    NoteRecords& nr = st.notes;
    nr.notedur[nr.rd.ivx][r.n] = st.score.lenbar;
    r.mbrest = true;
    nr.mbrestbar = nr.blockbar + 1;
    int bars = 0;
    for (c = next_char(st); is_digit(c); c = next_char(st))
        if (bars < 100000) bars = bars * 10 + (c - '0');
    nr.mbrestlen = bars;
}

void read_xtuplet(KorbState& st, NoteReading& r);

// Step through the options of a note up to its blank; false when an xtuplet took over.
bool read_options(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int n = r.n;
    char c = next_char(st);
    for (;;) {
        if (c == ' ') return true;
        if (is_digit(c)) {
            r.digits += 1;
            if (r.digits == 1) rd.durdigit = c;
            if (r.digits == 2) r.octave = c - '0';
            if (r.digits > 2) note_stop(">2 digits in note sym.", ivx, n);
        } else if (c == 'd') {
            read_dot(st, r);
        } else if (c == 'p') {
            set(nr.nflag2[ivx][n], nflag2::whole_bar_rest);
        } else if (c == 'b') {
            set(nr.nflag2[ivx][n], nflag2::blank_rest);
        } else if (c == 'f' || c == 's' || c == 'n') {
            read_accidental(nr, ivx, n, c);
        } else if (c == '+' || c == '-' || c == '<' || c == '>') {
            if (r.rest) {
                if (c == '+' || c == '-') move_rest(st, n, c);
            } else if (!read_accidental_shift(st, nr.accword[ivx][n])) {
                if (c == '+') r.octshift += 1;
                if (c == '-') r.octshift -= 1;
            }
        } else if (c == 'x') {
            read_xtuplet(st, r);
            return false;
        } else if (c == 'm') {
            read_multibar(st, r, c);
            continue;
        } else if (c == 'u' || c == 'l') {
            set(nr.nflag2[ivx][n], nflag2::stem_given);
            if (c == 'u') set(nr.nflag2[ivx][n], nflag2::stem_up);
        } else if (c == 'a') {
            set(nr.nflag2[ivx][n], nflag2::unbeamed);
        } else if (c == 'r') {
            set(nr.nflag1[ivx][n], nflag1::chord_main_right);
            set(nr.nflag3[ivx][n], nflag3::chord_has_right);
        } else if (c == 'e') {
            set(nr.nflag1[ivx][n], nflag1::chord_main_left);
            set(nr.nflag3[ivx][n], nflag3::chord_has_left);
        } else if (c == ',' || c == '.') {
            r.pair = c == ',' ? 3 : 1;
            return true;
        } else if (c == 'o') {
            set(nr.nflag3[ivx][n], nflag3::letter_o);
        } else {
            note_stop(std::string("Illegal character in note: ") + c, ivx, n);
        }
        c = next_char(st);
    }
}

// The beat-shift mode repeats the last user shift wherever the note value changes.
void beat_shift(NoteRecords& nr, int ivx, int n) {
    if (!nr.rd.beatshift || n < 2 || has(nr.nflag3[ivx][n], nflag3::user_shift_starts)) return;
    if (nr.notedur[ivx][n] == nr.notedur[ivx][n - 1]) return;
    set(nr.nflag3[ivx][n - 1], nflag3::user_shift_ends);
    set(nr.nflag3[ivx][n], nflag3::user_shift_starts);
    check_room(nr.nushift[ivx] + 1, maxushifts, "user shifts in one voice");
    nr.nushift[ivx] += 1;
    int k = nr.nushift[ivx];
    nr.ushift[ivx][k] = nr.ushift[ivx][k - 1];
}

void note_duration(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int n = r.n;
    int& dur = nr.notedur[ivx][n];
    int before = n > 1 ? nr.notedur[ivx][n - 1] : 0;
    switch (r.pair) {
        case 1: dur = 3 * duration_of(rd.durdigit, r.dot) / 2; break;
        case 2: dur = before / 3; break;
        case 3: dur = duration_of(rd.durdigit, r.dot); break;
        case 4: dur = before / 2; break;
        default:
            if (has(nr.nflag2[ivx][n], nflag2::whole_bar_rest) || r.fullbar) {
                dur = st.score.lenbar;
                rd.durdigit = power_digit(st.score.lenbar);
            } else if (!r.mbrest) {
                dur = duration_of(rd.durdigit, r.dot);
                if (has(nr.nflag2[ivx][n], nflag2::double_dot)) dur = dur * 7 / 6;
            }
    }
}

// A note's pitch level (rests have none), handed on to the slurs waiting for it.
void record_pitch(KorbState& st, NoteReading& r) {
    if (r.rest) return;
    const int level = note_level(st, r.letter, r.digits >= 2, r.octave, r.octshift);
    st.notes.pitchlev[st.notes.rd.ivx][r.n] = level;
    fill_pending_slurs(st, level);
}

// Steps that end every note: pitch, duration, beat shifts, bar accounting.
void finish_note(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    record_pitch(st, r);
    note_duration(st, r);
    beat_shift(nr, ivx, r.n);
    count_bar(st, ivx, nr.notedur[ivx][r.n]);
}

// ---- Xtuplets ------------------------------------------------------------------

// "n" after the count: no number printed, or its shifts and "f".
void xtuplet_number_options(KorbState& st, int n) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    int& f3 = nr.nflag3[ivx][n];
    char c = next_char(st);
    if (c == ' ') {
        set(nr.nflag2[ivx][n], nflag2::xtuplet_number_hidden);
        return;
    }
    int numbers = 0;
    while (c != ' ') {
        if (c == 'f') {
            set(f3, nflag3::xtuplet_flipped);
            c = next_char(st);
        } else if (c == '+' || c == '-' || is_digit(c) || c == '.') {
            int sign = c == '-' ? -1 : 1;
            if (c == '+' || c == '-') next_char(st);
            char term;
            float x = read_number(st, term);
            numbers += 1;
            if (numbers == 1) {
                set(f3, nflag3::xtuplet_level_shift_given);
                set(f3, nflag3::xtuplet_level_shift, kor::intof(x) * sign + 16);
            } else {
                set(f3, nflag3::xtuplet_x_shift_given);
                set(f3, nflag3::xtuplet_x_shift, static_cast<int>(x * 10.0f + 0.01f) * sign + 16);
            }
            c = term;
        } else {
            c = next_char(st);
        }
    }
}

// The symbols that may stand between the notes of an xtuplet; returns the next note letter.
char between_members(KorbState& st, int n) {
    for (;;) {
        char c = next_char(st);
        if ((c >= 'a' && c <= 'g') || c == 'r') return c;
        if (c == 'o') {
            read_ornament(st, n - 1, false);
        } else if (std::strchr("st()", c) != nullptr && c != '\0') {
            read_slur_symbol(st, c, true);
        } else if (c == '\\') {
            read_literal(st, n);
        } else if (c != '\0' && std::strchr("0123456789#-nx_", c) != nullptr) {
            read_figure(st, c, true);
        } else if (c == 'X') {
            read_user_space(st, true);
        } else if (c == 'z') {
            read_chord_note(st, n - 1, true);
        }
    }
}

// One further note of an xtuplet: its letter is r.letter, read already.
void read_member(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int n = r.n;
    r.rest = r.letter == 'r';
    r.digits = 0;
    r.octshift = 0;
    rd.mainnote = true;
    nr.pitchlev[ivx][n] = staffvoice(st) == 1 ? 0 : 2;
    if (r.rest) {
        set(nr.nflag3[ivx][n], nflag3::rest);
        char sign = char_at(rd, rd.icol + 1);
        if (sign == '+' || sign == '-') {
            next_char(st);
            move_rest(st, n, sign);
        }
    }
    for (char c = next_char(st); c != ' '; c = next_char(st)) {
        if (c == '+' || c == '-' || c == '<' || c == '>') {
            if (r.rest || !read_accidental_shift(st, nr.accword[ivx][n])) {
                if (c == '+') r.octshift += 1;
                if (c == '-') r.octshift -= 1;
            }
        } else if (c == 'f' || c == 's' || c == 'n') {
            read_accidental(nr, ivx, n, c);
        } else if (c == 'u' || c == 'l') {
            set(nr.nflag2[ivx][n], nflag2::stem_given);
            if (c == 'u') set(nr.nflag2[ivx][n], nflag2::stem_up);
        } else if (c == 'e') {
            set(nr.nflag1[ivx][n], nflag1::chord_main_left);
            set(nr.nflag3[ivx][n], nflag3::chord_has_left);
        } else if (c == 'r') {
            set(nr.nflag1[ivx][n], nflag1::chord_main_right);
            set(nr.nflag3[ivx][n], nflag3::chord_has_right);
        } else if (is_digit(c)) {
            r.digits = 2;
            r.octave = c - '0';
        }
    }
}

// A note that is not the last of its xtuplet: its pitch, and no time of its own.
void inner_member(KorbState& st, NoteReading& r) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    record_pitch(st, r);
    nr.notedur[ivx][r.n] = 0;
}

void read_xtuplet(KorbState& st, NoteReading& r) {
    next_char(st);
    char term;
    int count = kor::intof(read_number(st, term));
    if (term == 'n') xtuplet_number_options(st, r.n);
    if (count < 2) return;
    inner_member(st, r);
    for (int j = 2; j <= count; ++j) {
        r.n = new_note(st);
        r.letter = between_members(st, r.n);
        read_member(st, r);
        if (j < count) inner_member(st, r);
    }
}

}  // namespace

void read_note(KorbState& st, char first) {
    NoteReading r;
    r.letter = first;
    for (;;) {
        start_note(st, r);
        read_options(st, r);
        finish_note(st, r);
        if (r.pair != 1 && r.pair != 3) return;
        // the partner: the character right after the "." or ",", or after one blank
        char c = next_char(st);
        if (c == ' ') c = next_char(st);
        r.letter = c;
        r.pair += 1;
        r.digits = 1;
    }
}

}  // namespace korb
