// Block-level commands met inside a line of music: header and title lines, meter,
// clef and key changes, repeats, voltas, page numbers, options and movement breaks.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/pitch_duration.hpp"
#include "second-pass/reader/read_block.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The note that follows the last one read in voice ivx.
int& next_flag2(NoteRecords& nr, int ivx) { return nr.nflag2[ivx][nr.nn[ivx] + 1]; }

void skip_to_blank(KorbState& st) {
    // The blank itself is consumed. The loop also ends when the input runs out, because next_char
    // then returns one blank.
    for (char c = next_char(st); c != ' '; c = next_char(st)) {
    }
}

// "h", "l" and "m" with text or meter belong at the start of the block.
void at_block_start(KorbState& st, char letter) {
    // The start of a block means staff 1 is being read and voice 1 has no note yet.
    if (st.notes.rd.iv != 1 || st.notes.nn[1] > 0)
        kor::plain_stop(std::string("You entered \"") + letter + "\" not at beginning of block");
}

// A signed count: "+" or "-" at icol, the number after it.
int signed_count(KorbState& st, char sign) {
    next_char(st);
    char term;
    int v = kor::intof(read_number(st, term));
    return sign == '-' ? -v : v;
}

// "h" and "l": a page dimension (skipped here), or a header line on the next input line.
void header_line(KorbState& st, char letter) {
    ReaderState& rd = st.notes.rd;
    BlockCommands& cmd = st.cmds;
    char c = char_at(rd, rd.icol + 1);
    if (is_digit(c) || c == '.') {
        skip_to_blank(st);
        return;
    }
    at_block_start(st, letter);
    if (letter == 'h') {
        cmd.headeroffset = 0;
        // The sign was only peeked at in c. The inner next_char consumes it, and signed_count goes
        // on from there to the number.
        if (c == '+' || c == '-') cmd.headeroffset = signed_count(st, next_char(st));
        cmd.headertext = next_text_line(st, 80);
        cmd.headersize = 16;
        cmd.headerpending = true;
    } else {
        cmd.hasheadline2 = true;
        cmd.headline2 = next_text_line(st, 80);
    }
}

void meter_change(KorbState& st) {
    at_block_start(st, 'm');
    ScoreState& sc = st.score;
    int num, den, nump, denp;
    read_meter(st, num, den);
    read_meter(st, nump, denp);
    int beat = denominator_units(den);
    int factor = 1;
    if (den == 2) {
        beat = 16;
        factor = 2;
    }
    // This test comes before the assignments, so a bad denominator leaves the old meter untouched.
    if (beat == 0) kor::plain_stop("You entered an invalid note value");
    sc.meternum = num;
    sc.meterden = den;
    // The second pair is stored but takes no part in the bar length.
    sc.meternump = nump;
    sc.meterdenp = denp;
    // For 3/2 this gives 3 * 16 * 2 = 96.
    sc.lenbar = num * beat * factor;
    sc.fullbarlen = sc.lenbar;
    // A new meter also drops any pickup length, so the following bars count as full ones.
    sc.pickuplen = 0;
}

// The note of staff iv's first voice that carries a mark given before the next
// note of voice ivx (a clef change for the staff; a volta or a key change, which
// belong to the whole system, for staff 1): the bar start and the bar engraving
// look for these marks in the first voice only. That voice's line of the block
// is read first, so a later line's mark goes to its first note from the time
// that line has reached on.
int first_voice_note_here(const NoteRecords& nr, int iv, int ivx) {
    // A mark given in the first voice itself belongs to the note about to be read, which has no
    // entry in the count yet.
    if (ivx == iv) return nr.nn[iv] + 1;
    const int when = nr.voicetime[ivx];
    int t = 0;
    // With durations 16, 16, 32 and a mark at time 20, the starts 0 and 16 are too early and note
    // 3, at 32, takes it. If no read note starts that late, the result is the slot after the last
    // one.
    for (int j = 1; j <= std::min(nr.nn[iv], maxnotes); ++j) {
        if (t >= when) return j;
        t += nr.notedur[iv][j];
    }
    return std::min(nr.nn[iv], maxnotes) + 1;
}

// Start time in the staff's first voice of note j.
int start_time(const NoteRecords& nr, int iv, int j) {
    int t = 0;
    for (int k = 1; k < j; ++k) t += nr.notedur[iv][k];
    return t;
}

void clef_change(KorbState& st) {
    NoteRecords& nr = st.notes;
    int iv = nr.rd.iv;
    char c = next_char(st);
    int code;
    if (c >= '0' && c <= '6') {
        code = c - '0';
    } else {
        const char* at = std::strchr("tsmanrb", c);
        code = (at != nullptr && c != '\0') ? static_cast<int>(at - "tsmanrb") : 0;
    }
    int word = 0;
    set(word, nflag2::clef_change);
    set(word, nflag2::clef_code, code);
    if (iv == 1) set(word, nflag2::clef_time_mark);
    int when = nr.voicetime[nr.rd.ivx];
    // the first note of the system, in staff order, that starts at the change
    bool found = false;
    for (int staff = 1; staff <= iv && !found; ++staff) {
        int last = staff == iv ? nr.nn[staff] + 1 : nr.nn[staff];
        for (int j = 1; j <= last && !found; ++j) {
            if (start_time(nr, staff, j) == when) {
                set(nr.nflag2[staff][j], nflag2::clef_time_mark);
                found = true;
            }
        }
    }
    nr.nflag2[iv][first_voice_note_here(nr, iv, nr.rd.ivx)] |= word;
    int pos = 35 - 2 * code;
    if (nr.nn[iv] > 0) {
        check_room(nr.nclefchange[iv] + 1, maxclefchanges, "clef changes in one staff");
        int k = ++nr.nclefchange[iv];
        nr.cleftime[iv][k] = when;
        nr.clefpos[iv][k] = pos;
    } else {
        nr.clefpos[iv][0] = pos;
    }
}

void repeat_bar(KorbState& st) {
    NoteRecords& nr = st.notes;
    int& word = next_flag2(nr, 1);
    for (;;) {
        char c = next_char(st);
        const kor::Bit* flag = c == 'l' ? &nflag2::left_repeat : c == 'r' ? &nflag2::right_repeat
                             : c == 'd' ? &nflag2::double_bar : c == 'D' ? &nflag2::final_bar
                             : c == 'b' ? &nflag2::end_bar_b : nullptr;
        if (flag == nullptr) {
            if (c != ' ') nr.rd.icol -= 1;
            return;
        }
        set(word, *flag);
        if (c != 'l') {
            st.cmds.endbarletter = c;
            st.cmds.endbarcheck = true;
        }
    }
}

void volta(KorbState& st) {
    NoteRecords& nr = st.notes;
    int& word = nr.nflag2[1][first_voice_note_here(nr, 1, nr.rd.ivx)];
    std::size_t used = 0;
    for (char c = next_char(st); c != ' '; c = next_char(st)) {
        if (c == 'x') {
            set(word, nflag2::volta_end);
        } else if (c == 'b') {
            set(word, nflag2::volta_end);
            set(word, nflag2::volta_end_boxed);
        } else if (used == 0) {
            check_room(nr.nvolta + 1, maxvoltas, "voltas");
            set(word, nflag2::volta_start);
            nr.voltatext[++nr.nvolta] = std::string(1, c) + std::string(9, ' ');
            used = 1;
        } else if (used < 10) {
            nr.voltatext[nr.nvolta][used++] = c;
        }
    }
}

void page_numbers(KorbState& st) {
    st.out.line("\\headline={\\ifodd\\pageno\\rhead\\else\\lhead\\fi}%");
    int p = 0;
    char c;
    for (c = next_char(st); is_digit(c); c = next_char(st))
        if (p < 100000) p = p * 10 + (c - '0');   // no page has more digits
    bool formb = (c == 'l' && (p == 0 || p % 2 == 1)) || (c == 'r' && p > 0 && p % 2 == 0);
    if (formb) {
        st.out.line("\\def\\rhead{\\tempo\\folio\\hfil}\\def\\lhead{\\tempo\\hfil\\folio}%");
    } else {
        st.out.line("\\def\\rhead{\\tempo\\hfil\\folio}\\def\\lhead{\\tempo\\folio\\hfil}%");
    }
    int digits = p < 10 ? 1 : p < 100 ? 2 : 3;   // a page number has up to 3 digits
    if (p > 0) st.out.line("\\pageno" + kor::iw(p, digits) + "%");
    // The symbol runs to its blank, as the first pass reads it: "Plr" is one symbol.
    if (c == ' ') st.notes.rd.icol -= 1;
    else skip_to_blank(st);
}

void titles(KorbState& st) {
    TitleBlock& tb = st.score.titles;
    ReaderState& rd = st.notes.rd;
    char c = next_char(st);
    if (c == 'i') {
        tb.instrument = next_text_line(st, 60);
        tb.present = !tb.instrument.empty() && tb.instrument[0] != ' ';
    } else if (c == 't') {
        char s = char_at(rd, rd.icol + 1);
        if (s == '+' || s == '-' || is_digit(s)) {
            next_char(st);
            tb.position = (s == '+' || s == '-') ? signed_count(st, s) : [&] {
                char term;
                return kor::intof(read_number(st, term));
            }();
            tb.position_given = true;
        }
        tb.title = next_text_line(st, 60);
    } else if (c == 'c') {
        tb.composer = next_text_line(st, 60);
    }
    rd.icol = 128;
}

void options(KorbState& st) {
    BlockCommands& cmd = st.cmds;
    ScoreState& sc = st.score;
    ReaderState& rd = st.notes.rd;
    for (char c = next_char(st); c != ' '; c = next_char(st)) {
        if (c == 'r') {
            st.out.line("\\relativeaccid%");
        } else if (c == 's') {
            cmd.accsize = 1000000.0f;
        } else if (c == 'b') {
            st.out.line("\\bigaccid%");
            cmd.bigaccsize = cmd.accsize;
        } else if (c == 'd') {
            cmd.autodotshift = true;
        } else if (c == 'a' || c == 'i' || c == 'I') {
            next_char(st);
            char term;
            float x = read_number(st, term);
            if (c == 'i' && !sc.firstblock) sc.interstaffreq = x;
            if (c == 'I') sc.interstaffref = x;
            rd.icol -= 1;
        }
    }
}

// "K": a transposition (first number not 0) or a key change at the next note.
void key_or_transpose(KorbState& st) {
    NoteRecords& nr = st.notes;
    BlockCommands& cmd = st.cmds;
    ScoreState& sc = st.score;
    char sign1 = next_char(st);
    next_char(st);
    char sign2;
    int n = kor::intof(read_number(st, sign2));
    if (sign1 == '-') n = -n;
    next_char(st);
    char term;
    int m = kor::intof(read_number(st, term));
    if (sign2 == '-') m = -m;
    nr.rd.icol -= 1;
    if (n != 0) {
        cmd.transpose = n;
        cmd.keyoffset = sc.curkey - sc.keysig;
        cmd.transposed = true;
        cmd.transposedkey = m;
        return;
    }
    const int note = first_voice_note_here(nr, 1, nr.rd.ivx);
    set(nr.nflag1[1][note], nflag1::key_change);
    if (note == 1) cmd.keycarried = false;   // this change replaces one left by the block before
    cmd.oldkey = cmd.keychanged ? cmd.newkey : sc.curkey;
    cmd.newkey = m + cmd.keyoffset;
    cmd.keychanged = true;
}

// Clef code of a clef letter or digit.
int clef_code(char c) {
    if (c >= '0' && c <= '6') return c - '0';
    const char* at = std::strchr("tsmanrb", c);
    return (at != nullptr && c != '\0') ? static_cast<int>(at - "tsmanrb") : 0;
}

// Each code step lowers the value by two levels: code 0 gives 35 and code 6 gives 23.
int middle_line(int code) { return 35 - 2 * code; }

void keep_header_instruments(KorbState& st) {
    BlockCommands& cmd = st.cmds;
    ScoreState& sc = st.score;
    // The copy is made once, before the first new set overwrites the score. Instrument numbers in
    // later breaks therefore still refer to the header's list.
    if (cmd.origsaved) return;
    cmd.origsaved = true;
    cmd.orignstaves.assign(sc.noinst + 1, 0);
    cmd.orignames.assign(sc.noinst + 1, std::string());
    cmd.instset.assign(sc.noinst + 1, 0);
    for (int k = 1; k <= sc.noinst; ++k) {
        cmd.orignstaves[k] = sc.nstaves[k];
        if (k < static_cast<int>(sc.instnames.size())) cmd.orignames[k] = sc.instnames[k];
        cmd.instset[k] = k;
    }
}

// "n" in a movement break: a new set of instruments, their staves and clefs.
void new_instruments(KorbState& st) {
    // Reads the count, then one digit per instrument, then one clef per staff in system order. If
    // header instrument 1 has two staves and 3 has one, "n213tbt" makes three staves and writes
    // \setstaffs12 and \setclef1{06}, then \setstaffs21 and \setclef20.
    ScoreState& sc = st.score;
    NoteRecords& nr = st.notes;
    BlockCommands& cmd = st.cmds;
    keep_header_instruments(st);
    int oldnv = sc.nv;
    int count = next_char(st) - '0';
    if (count < 1 || count > 7) kor::error_stop("A new set of instruments needs 1 to 7 instruments");
    std::vector<int> chosen(count + 1, 0);
    int nv = 0;
    for (int k = 1; k <= count; ++k) {
        int j = next_char(st) - '0';
        // The saved lists count from 1 and slot 0 is a filler, so 0 is refused along with numbers
        // past the end.
        if (j < 1 || j >= static_cast<int>(cmd.orignstaves.size()))
            kor::error_stop("Instrument number not in the header's list");
        chosen[k] = j;
        nv += cmd.orignstaves[j];
    }
    // The staff total is tested before the score is changed.
    if (nv > maxstaves) kor::error_stop("A new set of instruments may have at most 7 staves");
    sc.nv = nv;
    sc.noinst = count;
    cmd.instset.assign(count + 1, 0);
    if (static_cast<int>(sc.instnames.size()) < count + 1) sc.instnames.resize(count + 1);
    int staff = 0;
    for (int k = 1; k <= count; ++k) {
        int j = chosen[k];
        cmd.instset[k] = j;
        sc.nstaves[k] = cmd.orignstaves[j];
        sc.instnames[k] = cmd.orignames[j];
        // Staves within an instrument are separated by '|', and its last staff by '&'.
        for (int s = 1; s <= cmd.orignstaves[j]; ++s) sc.staffsep[staff + s] = s == cmd.orignstaves[j] ? '&' : '|';
        staff += cmd.orignstaves[j];
    }
    st.out.line("\\newnoi{" + kor::iw(count, 1) + "}%");
    // The start rule is switched only when the system passes between one staff and several; oldnv
    // was saved above because sc.nv is already the new value.
    if (nv == 1 && oldnv >= 2) st.out.line("\\nostartrule");
    if (nv > 1 && oldnv == 1) st.out.line("\\startrule");
    staff = 0;
    for (int k = 1; k <= count; ++k) {
        int nst = sc.nstaves[k];
        std::string digits;
        for (int s = 1; s <= nst; ++s) {
            char letter = next_char(st);
            int iv = staff + s;
            sc.cleflet[iv] = letter;
            nr.clefpos[iv][0] = middle_line(clef_code(letter));
            // A staff without notes in this block may be new, so it gets one voice with the
            // staff's own number. A staff that already has notes keeps its voices.
            if (nr.nn[iv] == 0) {
                nr.nvmx[iv] = 1;
                nr.ivmx[iv][1] = iv;
                reset_voice(nr, iv);
            }
            digits += static_cast<char>('0' + clef_code(letter));
        }
        staff += nst;
        // Braces make the clefs of several staves a single TeX argument.
        if (nst > 1) digits = "{" + digits + "}";
        st.out.line("\\setstaffs" + kor::iw(k, 1) + kor::iw(nst, 1) + "%");
        st.out.line("\\setclef" + kor::iw(k, 1) + digits + "%");
    }
}

std::string trimmed(const std::string& s) {
    std::size_t a = s.find_first_not_of(' ');
    // An all-blank name becomes empty; past this test a last non-blank character is sure to exist.
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

void movement_break(KorbState& st, int line) {
    MovementBreak& mb = st.score.movement;
    ScoreState& sc = st.score;
    mb.pending = true;
    mb.line = line;
    mb.vspace = 0;
    mb.indent = -1.0f;
    bool& names = mb.names;   // set by "r+" and by a new instrument set
    char c = next_char(st);
    for (;;) {
        if (c == '+' || c == 'i') {
            char opt = c;
            next_char(st);
            char term;
            float x = read_number(st, term);
            if (opt == '+') mb.vspace = kor::intof(x);
            else mb.indent = x;
            c = term;
            continue;
        }
        if (c == 'c') {
            mb.restart = true;
        } else if (c == 'r') {
            names = next_char(st) == '+';
        } else if (c == 'n') {
            new_instruments(st);
            names = true;
        } else {
            break;
        }
        c = next_char(st);
    }
    if (c != ' ') st.notes.rd.icol -= 1;
    // the new movement shows the instrument names only when asked; otherwise they are emptied
    for (int k = 1; k <= sc.noinst; ++k) {
        std::string name;
        if (names && k < static_cast<int>(sc.instnames.size())) name = trimmed(sc.instnames[k]);
        st.out.line("\\setname" + kor::iw(k, 1) + "{" + name + "}%");
    }
    names = false;
}

void line_break(KorbState& st) {
    next_char(st);
    char term;
    int line = kor::intof(read_number(st, term));
    if (term == 'P') {
        next_char(st);
        read_number(st, term);
    }
    if (term == 'M') {
        movement_break(st, line);
    } else if (term != ' ') {
        st.notes.rd.icol -= 1;
    }
}

}  // namespace

// The command letter has been consumed already. Each reader takes the rest of its symbol, and an
// unlisted letter is passed over without reading further.
void read_block_command(KorbState& st, char first) {
    switch (first) {
        case 'h':
        case 'l': header_line(st, first); break;
        case 'w':
        case 'S': skip_to_blank(st); break;
        // "W" is followed by exactly two characters that are skipped, with no search for a blank.
        case 'W':
            next_char(st);
            next_char(st);
            break;
        case 'm': meter_change(st); break;
        case 'C': clef_change(st); break;
        case 'R': repeat_bar(st); break;
        case 'V': volta(st); break;
        case 'B': st.cmds.midlineflag = !st.cmds.midlineflag; break;
        case 'P': page_numbers(st); break;
        case 'T': titles(st); break;
        case 'A': options(st); break;
        case 'K': key_or_transpose(st); break;
        case 'L': line_break(st); break;
        default: break;
    }
}

}  // namespace korb
