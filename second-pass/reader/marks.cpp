// Marks on notes: ornaments ("o"), dynamics ("D"), user spaces and shifts ("X"),
// figured-bass figures, literal TeX and the slur and tie symbols of the voice.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <string>

#include "common/console.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/pitch_duration.hpp"
#include "second-pass/reader/slur_reader.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

// The cast matters: std::isdigit is undefined for negative values, which a plain char can hold.
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Position of c in the ornament letters, 1..20; 0 for any other character.
int ornament_index(char c) {
    // The first match wins, so "X", which fills places 16 to 18, gives 16.
    for (int k = 0; k < 20; ++k)
        if (ornament_letters[k] == c) return k + 1;
    return 0;
}

// Rounds half away from zero, a little generously; a shift past any field is held.
int round_shift(float y) { return kor::nearest(y); }

// "og": the segno's height offset, "-" and digits; a ":" after it is the repeat mark.
char read_segno(KorbState& st) {
    NoteRecords& nr = st.notes;
    nr.segnoht = 0;
    char c = next_char(st);
    if (c == ' ') return c;
    bool negative = c == '-';
    if (negative) c = next_char(st);
    if (!is_digit(c) && c != '.') return c;
    char term;
    int v = kor::intof(read_number(st, term));
    nr.segnoht = negative ? -v : v;
    return term;
}

// "oT": a trill with an extension; "oTt" the trill without "tr".
char read_trill(KorbState& st, int note, int chordnote, int& w, int& k) {
    NoteRecords& nr = st.notes;
    check_room(nr.ntrill + 1, maxtrills, "trills");
    int t = ++nr.ntrill;
    nr.trillvoice[t] = nr.rd.ivx;
    nr.trillnote[t] = note;
    nr.trillchord[t] = chordnote;
    nr.trilllen[t] = 1.0f;
    char c = next_char(st);
    if (c == 't') {
        k = ornword::trill_plain.pos;
        clear(w, ornword::trill);
        set(w, ornword::trill_plain);
        c = next_char(st);
    }
    if (is_digit(c) || c == '.') {
        char term;
        nr.trilllen[t] = read_number(st, term);
        c = term;
    }
    return c;
}

void shifted_ornament(KorbState& st, int note, int k, int level, char sign) {
    NoteRecords& nr = st.notes;
    check_room(nr.nornshift + 1, maxornshifts, "shifted ornaments");
    int r = ++nr.nornshift;
    next_char(st);
    char term;
    float x = read_number(st, term);
    int v = round_shift(sign == '-' ? -x : x);
    int rec = ornament_shift_key(note, nr.rd.ivx, level, k);
    set(rec, ornshiftrec::vertical_shift, v + 32);
    nr.ornshiftrec[r] = rec;
}

}  // namespace

void read_ornament(KorbState& st, int note, bool toplevel) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int& mainword = nr.ornword[ivx][note];
    set(mainword, ornword::o_read);
    bool onchord = !rd.mainnote && nr.nchord > 0;
    int& target = onchord ? nr.chordorn[nr.nchord] : mainword;
    int level = onchord ? get(nr.chordrec[nr.nchord], chordrec::level) : nr.pitchlev[ivx][note];
    int w = get(target, ornword::marks);
    char letter = next_char(st);
    int k = ornament_index(letter);
    if (letter != ':') set(w, ornword::ornament(k));
    char c;
    if (letter == ':') {
        int prev = note > 1 ? note - 1 : 1;
        w |= only(nr.ornword[ivx][prev], ornword::repeated);
        rd.ornrepeat = false;
        c = next_char(st);
    } else if (letter == 'e') {
        const char* which = "sfn";
        char e = next_char(st);
        const char* at = std::strchr(which, e);
        int j = (at != nullptr && e != '\0') ? static_cast<int>(at - which) + 1 : 0;
        clear(w, ornword::ornament(k));               // "e" itself shares its index with "fd"
        k = ornword::editorial_sharp.pos - 1 + j;     // "s", "f", "n"; 15 with none of them
        if (j > 0) set(w, ornword::ornament(k));
        c = next_char(st);
    } else if (letter == 'g') {
        if (toplevel) {
            c = read_segno(st);
        } else {
            // no segno height inside an xtuplet: the mark alone
            for (c = next_char(st); c != ' '; c = next_char(st)) {
            }
        }
    } else if (letter == 'T') {
        c = read_trill(st, note, onchord ? nr.nchord : 0, w, k);
    } else if (letter == 'f' && toplevel) {
        c = next_char(st);
        if (c == 'd') {
            k = ornword::fermata_below.pos;
            clear(w, ornword::fermata);
            set(w, ornword::fermata_below);
            c = next_char(st);
        }
    } else {
        c = next_char(st);
    }
    if (c != '+' && c != '-' && c != ' ' && c != ':')
        kor::error_stop(std::string("Unexpected character at end of ornament: ") + c);
    if (c == '+' || c == '-') {
        set(w, ornword::shifted);
        shifted_ornament(st, note, k, level, c);
    } else if (c == ':') {
        rd.ornrepeat = true;
    }
    target |= w;
}

void read_dynamic(KorbState& st, int note) {
    static const std::string table = "ppppppp pp  p   mp  mf  f   fp  sf  ff  fff ffff";
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    set(nr.nflag3[ivx][note], nflag3::dynamic);
    check_room(nr.ndyn + 1, maxdyns, "dynamic marks");
    int r = ivx;
    set(r, dynrec::note, note);
    int end = rd.icol + 2;
    while (end < 128 && std::strchr("- +", char_at(rd, end)) == nullptr) ++end;
    std::string mark;
    for (int col = rd.icol + 1; col < end && mark.size() < 4; ++col) mark += char_at(rd, col);
    mark.resize(4, ' ');
    std::size_t pos = table.find(mark);
    int code = pos == std::string::npos ? 0 : (static_cast<int>(pos) + 1 + 3) / 4;
    set(r, dynrec::code, code);
    set(r, dynrec::vertical_shift, 32);   // no vertical shift until one is given
    rd.icol = end;
    char delim = char_at(rd, end);
    if (delim == '-' || delim == '+') {
        next_char(st);
        char term;
        float y = read_number(st, term);
        set(r, dynrec::vertical_shift, kor::intof(y) * (delim == '-' ? -1 : 1) + 32);
        set(r, dynrec::vertical_given);
        if (term == '-' || term == '+') {
            next_char(st);
            char sign = term;
            float x = read_number(st, term);
            set(r, dynrec::horizontal_shift, static_cast<int>(x * 10.0f + 0.1f) * (sign == '-' ? -1 : 1) + 64);
            set(r, dynrec::horizontal_given);
        }
    }
    nr.dynrec[++nr.ndyn] = r;
}

void read_user_space(KorbState& st, bool inxtup) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int nn = nr.nn[ivx];
    int blank = rd.icol + 1;
    while (blank < 128 && char_at(rd, blank) != ' ') ++blank;
    for (int col = rd.icol + 1; col < blank; ++col) {
        if (char_at(rd, col) == 'P') {
            rd.icol = blank;
            return;
        }
    }
    bool colon = false, once = false, hasnumber = false;
    float value = 0.0f;
    char c = next_char(st);
    while (c != ' ') {
        if (c == ':') {
            colon = true;
        } else if (c == 'S') {
            once = true;
        } else if (std::strchr("+-.0123456789", c) != nullptr) {
            bool negative = c == '-';
            if (negative) next_char(st);
            char term;
            value = read_number(st, term);
            if (negative) value = -value;
            hasnumber = true;
            if (term != 'p') {
                value *= st.score.headwidth;
                c = term;
                continue;
            }
        }
        c = next_char(st);
    }
    if (colon || once) {
        if (hasnumber && once && has(nr.nflag3[ivx][nn + 1], nflag3::user_shift_once) && rd.onceshift > 0) {
            nr.ushift[ivx][rd.onceshift] += value;   // a second "XS" before the note adds to the first
        } else if (hasnumber) {
            check_room(nr.nushift[ivx] + 1, maxushifts, "user shifts in one voice");
            nr.ushift[ivx][++nr.nushift[ivx]] = value;
            if (once) {
                rd.onceshift = nr.nushift[ivx];
                set(nr.nflag3[ivx][nn + 1], nflag3::user_shift_once);
            } else {
                set(nr.nflag3[ivx][nn + 1], nflag3::user_shift_starts);
                rd.beatshift = true;
            }
        } else {
            set(nr.nflag3[ivx][nn > 0 ? nn : 1], nflag3::user_shift_ends);
            rd.beatshift = false;
        }
        return;
    }
    // A second space before the same note adds to the first: its entry is the
    // list's last, since the voice's symbols are read in one run.
    if (!inxtup && has(nr.ornword[ivx][nn + 1], ornword::user_space_before) && nr.nuspace > 0) {
        nr.uspacewidth[nr.nuspace] += value;
    } else if (!inxtup) {
        check_room(nr.nuspace + 1, maxuspaces, "user spaces");
        int k = ++nr.nuspace;
        nr.uspacewidth[k] = value;
        nr.uspacetime[k] = nr.voicetime[ivx];
        nr.uspacevoice[k] = ivx;
        set(nr.ornword[ivx][nn + 1], ornword::user_space_before);
    } else if (has(nr.nflag3[ivx][nn], nflag3::note_user_space) && nr.nuxspace > 0) {
        nr.uxspacewidth[nr.nuxspace] += value;
    } else {
        check_room(nr.nuxspace + 1, maxuspaces, "user spaces in xtuplets");
        int k = ++nr.nuxspace;
        nr.uxspacewidth[k] = value;
        nr.uxspacevoice[k] = ivx;
        nr.uxspacenote[k] = nn;
        set(nr.nflag3[ivx][nn], nflag3::note_user_space);
    }
}

void read_figure(KorbState& st, char first, bool inxtup) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    if (rd.ivx != 1) {
        // Only voice 1 keeps figures; elsewhere the symbol is read to its blank and dropped.
        for (char c = first; c != ' '; c = next_char(st)) {
        }
        return;
    }
    int nn = nr.nn[1];
    check_room(nr.nfig + 1, maxfigs, "figures");
    int k = ++nr.nfig;
    int offset = 0;
    char c = first;
    if (c == 'x') {
        int count = next_char(st) - '0';
        char digit = next_char(st);
        // "x24" moves the figure by twice the duration of digit 4. Such a figure does not stand at
        // the note's start, so hasfig is left alone.
        offset = count * duration_of(digit, 'x');
        c = next_char(st);
    } else {
        nr.hasfig[nn] = 1;
    }
    nr.figoffset[k] = offset;
    // At top level voicetime is already past the note, so its duration is taken off: a note of 16
    // units ending at 48 puts the figure at 32.
    nr.figtime[k] = nr.voicetime[1] + offset - (inxtup ? 0 : nr.notedur[1][nn]);
    std::string text(6, ' ');
    std::size_t used = 0;
    for (; c != ' '; c = next_char(st))
        if (used < 6) text[used++] = c;
    nr.figtext[k] = text;
}

namespace {

// The text of a literal string from its first character c after the opening
// backslashes: a backslash and c, then all up to the first backslash followed
// by a blank, as kora reads it (in "\\x\\ " the second closing backslash
// ends it). Texts are cut at 128 characters.
std::string literal_text(KorbState& st, char c) {
    std::string text = "\\";
    text += c;
    c = next_char(st);
    for (;;) {
        if (c != '\\') {
            if (text.size() < 128) text += c;
            c = next_char(st);
            continue;
        }
        const char d = next_char(st);
        if (d == ' ') return text;
        if (d == '\\') {   // that backslash may end the text in its turn
            if (text.size() < 128) text += c;
            continue;
        }
        if (text.size() + 2 <= 128) {
            text += c;
            text += d;
        }
        c = next_char(st);
    }
}

}  // namespace

void read_literal(KorbState& st, int note) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    int backslashes = 1;
    char c = next_char(st);
    while (c == '\\') {
        backslashes += 1;
        c = next_char(st);
    }
    const std::string text = literal_text(st, c);
    if (backslashes == 1) {
        check_room(nr.nlit + 1, maxlits, "literal TeX strings");
        int k = ++nr.nlit;
        nr.litvoice[k] = ivx;
        nr.litnote[k] = note;
        nr.littext[k] = text;
        nr.litlen[k] = static_cast<int>(text.size());
        set(nr.nflag2[ivx][note], nflag2::literal_tex);
    } else if (backslashes == 2) {
        rd.literal_preamble.push_back(text + "%");
    } else {
        st.out.line(text + "%");
    }
}

void read_slur_symbol(KorbState& st, char first, bool inxtup) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    // inside an xtuplet the count already stands on the member that follows
    int ip = inxtup ? nr.nn[ivx] - 1 : nr.nn[ivx];
    if (first == '(') {
        ip += 1;
        st.slurs.npendslur += 1;
    }
    if (ip < 0) ip = 0;
    set(nr.nflag2[ivx][ip], nflag2::slur_or_tie);
    if (first == 't') set(nr.nflag2[ivx][ip], nflag2::tie);
    int staffvoice = ivx <= st.score.nv ? 1 : 2;
    read_slur(st, first, rd.iv, staffvoice, ip, nr.pitchlev[ivx][ip]);
}

// Note index of a slur start that waits for the next block: no note has it.
constexpr int carried_note = 255;

void carry_pending_slurs(KorbState& st) {
    SlurState& sl = st.slurs;
    for (int k = std::max(sl.nslur - sl.npendslur + 1, 1); k <= sl.nslur; ++k)
        set(sl.slurrec1[k], slurrec1::note, carried_note);
    sl.npendslur = 0;
}

// The waiting starts of this staff voice move to the end of the list, on note 1,
// as if their "(" had just been read: the note's level then fills them in.
void attach_carried_slurs(KorbState& st, int iv, int staffvoice, int ivx) {
    SlurState& sl = st.slurs;
    const auto waits_here = [&](int r) {
        return get(r, slurrec1::note) == carried_note && get(r, slurrec1::staff) == iv &&
               get(r, slurrec1::staff_voice) == staffvoice - 1;
    };
    bool any = false;   // most voices start a block with no slur waiting
    for (int k = 1; k <= sl.nslur && !any; ++k) any = waits_here(sl.slurrec1[k]);
    if (!any) return;
    std::array<int, maxslurs + 1> rec1{}, rec2{};
    int kept = 0, moved = 0;
    for (int k = 1; k <= sl.nslur; ++k) {
        int r = sl.slurrec1[k];
        if (waits_here(r)) {
            ++moved;
            rec1[moved] = r;
            rec2[moved] = sl.slurrec2[k];
        } else {
            ++kept;
            sl.slurrec1[kept] = r;
            sl.slurrec2[kept] = sl.slurrec2[k];
        }
    }
    for (int j = 1; j <= moved; ++j) {
        set(rec1[j], slurrec1::note, 1);
        sl.slurrec1[kept + j] = rec1[j];
        sl.slurrec2[kept + j] = rec2[j];
    }
    set(st.notes.nflag2[ivx][1], nflag2::slur_or_tie);
    sl.npendslur += moved;
}

}  // namespace korb
