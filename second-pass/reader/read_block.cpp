// The symbol loop of the block reader: one symbol per call, dispatched on its first
// character; bar markers, voice-line ends, forced beams and the cautionary mark.
#include "second-pass/reader/read_block.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

bool one_of(char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; }

// A "%" line whose column 2 is blank and column 3 one of "bB1234567890" goes to the TeX
// output as it stands; any other "%" line is a comment.
void comment_line(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    if (rd.icol == 1 && char_at(rd, 2) == ' ' && one_of(char_at(rd, 3), "bB1234567890")) {
        std::string text = rd.linebuf.substr(1, 128);
        text.erase(text.find_last_not_of(' ') + 1);
        st.out.line(text);
    }
    rd.icol = 128;
}

// An "X" space waiting for the next note becomes a space after the current one.
void space_after_note(KorbState& st) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    int n = nr.nn[ivx];
    if (!has(nr.ornword[ivx][n + 1], ornword::user_space_before)) return;
    set(nr.nflag3[ivx][n], nflag3::user_space_after);
    check_room(nr.nushift[ivx] + 1, maxushifts, "user shifts in one voice");
    nr.nushift[ivx] += 1;
    nr.ushift[ivx][nr.nushift[ivx]] = nr.nuspace > 0 ? nr.uspacewidth[nr.nuspace] : 0.0f;
    if (nr.nuspace > 0) nr.nuspace -= 1;
    clear(nr.ornword[ivx][n + 1], ornword::user_space_before);
}

// The reference levels carried to the next block at the end of a voice line.
void save_levels(NoteRecords& nr) {
    ReaderState& rd = nr.rd;
    int iv = rd.iv;
    if (rd.ivx == iv) {   // the first voice of the staff
        if (!rd.secondseen[iv]) rd.savedlev[iv][2] = rd.savedlev[iv][1];
        rd.savedlev[iv][1] = rd.prevlev;
        rd.secondseen[iv] = false;
    } else {
        rd.savedlev[iv][2] = rd.prevlev;
        rd.secondseen[iv] = true;
    }
}

// A rest of the staff's first voice takes the upper voice's place (position code -4)
// once a second voice starts: its shifted ornaments follow it there.
void rest_ornament_shifts_to_upper_place(NoteRecords& nr, int iv, int n) {
    for (int r = 1; r <= std::min(nr.nornshift, maxornshifts); ++r) {
        int& rec = nr.ornshiftrec[r];
        if (only(rec, ornshiftrec::place) == ornament_shift_key(n, iv, 0, 0))
            set(rec, ornshiftrec::level, kor::cut(ornshiftrec::level, -4));
    }
}

// "//": the next line is the second voice of the current staff.
void start_second_voice(KorbState& st) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int iv = rd.iv;
    int before = 0;
    for (int k = 1; k < iv; ++k)
        if (nr.nvmx[k] == 2) before += 1;
    int ivx = st.score.nv + 1 + before;
    if (ivx > maxvoices)   // in the words kora uses for the same fault
        kor::error_stop("Cannot have more than" + kor::iw(maxvoices, 3) + " lines of music at once");
    rd.ivx = ivx;
    nr.nvmx[iv] = 2;
    nr.ivmx[iv][2] = ivx;
    reset_voice(nr, ivx);
    for (int n = 1; n <= nr.nn[iv]; ++n) {
        if (!has(nr.nflag3[iv][n], nflag3::rest) || nr.pitchlev[iv][n] != 0) continue;
        nr.pitchlev[iv][n] = -4;
        rest_ornament_shifts_to_upper_place(nr, iv, n);
    }
}

void end_voice_line(KorbState& st, bool& reading) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    space_after_note(st);
    carry_pending_slurs(st);
    char c = next_char(st);
    save_levels(nr);
    if (c == ' ' && rd.iv == st.score.nv) {
        reading = false;
        rd.icol = 128;
        return;
    }
    if (st.score.firstblock && st.score.pickuplen > 0) st.score.lenbar = st.score.pickuplen;
    nr.blockbar = 0;
    if (c == ' ') {
        rd.iv += 1;
        rd.ivx = rd.iv;
        rd.icol = 128;
        return;
    }
    start_second_voice(st);
    rd.icol = 128;
}

// "[": a forced beam opens in the current voice; its options go to the note that follows.
void open_forced_beam(KorbState& st) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    check_room(nr.nfbeam[ivx] + 1, maxfbeams, "forced beams in one voice");
    int k = ++nr.nfbeam[ivx];
    rd.fbeamopen = true;
    nr.fbeamdir[ivx][k] = 'x';
    nr.fbeamstart[ivx][k] = nr.voicetime[ivx];
    nr.fbeamend[ivx][k] = nr.voicetime[ivx];
    int next = nr.nn[ivx] + 1;
    int numbers = 0;
    char c = next_char(st);
    while (c != ' ') {
        if (c == 'u' || c == 'l') {
            nr.fbeamdir[ivx][k] = c;
        } else if (c == 'j') {
            set(nr.nflag3[ivx][next], nflag3::joined_beam_start);
        } else if (c == 'h') {
            set(nr.nflag2[ivx][next], nflag2::horizontal_beam);
        } else if (c == 'm') {
            char d = next_char(st);
            set(nr.nflag2[ivx][next], nflag2::beam_multiplicity_given);
            set(nr.nflag2[ivx][next], nflag2::beam_multiplicity, d - '0');
        } else {
            numbers += 1;
            next_char(st);
            char term;
            int v = kor::intof(read_number(st, term));
            if (c == '-') v = -v;
            rd.icol -= 1;
            if (numbers == 1) {
                set(nr.nflag1[ivx][next], nflag1::beam_height, v + 30);
            } else if (numbers == 2) {
                set(nr.nflag1[ivx][next], nflag1::beam_slope, v + 30);
            } else {
                int& word = nr.nflag2[ivx][next];
                set(word, nflag2::beam_extra_lines, get(word, nflag2::beam_extra_lines) | (v & 3));
            }
        }
        c = next_char(st);
    }
}

// "]": the forced beam ends here; "]j" marks the last note. "][" restarts the beam at
// once: the notes after it still lie under it, and the later "]" gives its end.
void close_forced_beam(KorbState& st) {
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    int ivx = rd.ivx;
    if (nr.nfbeam[ivx] > 0) nr.fbeamend[ivx][nr.nfbeam[ivx]] = nr.voicetime[ivx];
    rd.fbeamopen = false;
    int n = nr.nn[ivx];
    char c = next_char(st);
    if (c == 'j') {
        set(nr.nflag3[ivx][n], nflag3::joined_beam_end);
    } else if (c == '[') {
        set(nr.nflag2[ivx][n], nflag2::beam_restart);
        rd.fbeamopen = true;
    } else {
        rd.icol -= 1;
    }
}

// "?": a cautionary mark on the note or the chord note read last.
void cautionary(NoteRecords& nr) {
    int ivx = nr.rd.ivx;
    int n = nr.nn[ivx];
    if (has(nr.nflag1[ivx][n], nflag1::has_chord_notes) && nr.nchord > 0) {
        set(nr.chordrec[nr.nchord], chordrec::arpeggio);
    } else {
        set(nr.ornword[ivx][n], ornword::arpeggio);
    }
}

// "R" with end letters watches whether the voice line ends right after it.
void watch_end_bar(KorbState& st, char first) {
    BlockCommands& cmd = st.cmds;
    if (!cmd.endbarcheck) return;
    cmd.endbarcheck = false;
    cmd.endbaratlineend = first == '/';
    if (cmd.endbaratlineend) st.score.nextendbarcode = cmd.endbarletter;
}

// Hands the symbol that starts with c to its reader; other characters are passed over.
void dispatch(KorbState& st, char c, bool& reading) {
    NoteRecords& nr = st.notes;
    int ivx = nr.rd.ivx;
    switch (c) {
        case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g': case 'r':
            read_note(st, c);
            break;
        case 'z': read_chord_note(st, nr.nn[ivx], false); break;
        case 'G': read_grace(st); break;
        case '\\': read_literal(st, nr.nn[ivx] + 1); break;
        case 'o': read_ornament(st, nr.nn[ivx], true); break;
        case 's': case 't': case '(': case ')': read_slur_symbol(st, c, false); break;
        case '?': cautionary(nr); break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        case '#': case '-': case 'n': case 'x': case '_':
            read_figure(st, c, false);
            break;
        case '[': open_forced_beam(st); break;
        case ']': close_forced_beam(st); break;
        case 'D': read_dynamic(st, nr.nn[ivx]); break;
        case '|': space_after_note(st); break;
        case '/': end_voice_line(st, reading); break;
        case 'X': read_user_space(st, false); break;
        case 'M': read_macro_command(st); break;
        case 'h': case 'l': case 'L': case 'm': case 'C': case 'R': case 'V': case 'B':
        case 'P': case 'W': case 'T': case 'A': case 'K': case 'w': case 'S':
            read_block_command(st, c);
            break;
        default: break;
    }
}

}  // namespace

void check_room(int count, int limit, const char* what) {
    if (count > limit)
        kor::error_stop(std::string("Too many ") + what + " in this input block (at most" +
                        kor::free_int(limit) + ")");
}

int record_level(const KorbState& st, int level, kor::OffsetField field, const char* what) {
    if (field.holds(level)) return level;
    const int ivx = st.notes.rd.ivx;
    kor::error_stop(std::string("The ") + what + " at note" + kor::free_int(st.notes.nn[ivx]) + " of voice" +
                    kor::free_int(ivx) + " lies at pitch level" + kor::free_int(level) + ", beyond the levels" +
                    kor::free_int(field.lowest()) + " to" + kor::free_int(field.highest()) + " it can be written at");
}

void reset_voice(NoteRecords& nr, int ivx) {
    // The words are written for notes 1 .. nn and for the note that follows
    // the last: only those need clearing.
    const auto used = static_cast<std::size_t>(std::clamp(nr.nn[ivx] + 2, 2, maxnotes + 2));
    // Most voices of a block are empty: their two words are cleared by two plain
    // stores, cheaper than the string store a clear of any length becomes.
    for (auto* words : {&nr.nflag1, &nr.nflag2, &nr.nflag3, &nr.accword, &nr.ornword}) {
        auto& w = (*words)[ivx];
        if (used == 2) {
            w[0] = w[1] = 0;
        } else {
            std::fill_n(w.begin(), used, 0);
        }
    }
    nr.nn[ivx] = 0;
    nr.voicetime[ivx] = 0;
    nr.nfbeam[ivx] = 0;
    nr.ndotshift[ivx] = 0;
    nr.nushift[ivx] = 0;
}

void begin_block(KorbState& st) {
    NoteRecords& nr = st.notes;
    nr.rd.iv = 1;
    nr.rd.ivx = 1;
    nr.rd.mainnote = true;
    nr.nchord = nr.ntrill = nr.nornshift = nr.ndyn = nr.ngrace = 0;
    nr.nfig = nr.nlit = nr.nuspace = nr.nuxspace = nr.nvolta = 0;
    nr.hasfig.fill(0);
    nr.segnoht = 0;
    nr.blockbar = 0;
    nr.mbrestbar = nr.mbrestlen = 0;
    for (int iv = 1; iv <= maxstaves; ++iv) {
        nr.nvmx[iv] = 1;
        nr.ivmx[iv][1] = iv;
        nr.ivmx[iv][2] = 0;
        nr.nclefchange[iv] = 0;
    }
    for (int ivx = 1; ivx <= maxvoices; ++ivx) reset_voice(nr, ivx);
    st.slurs.npendslur = 0;
    // the bars are counted from the block's first bar: the pickup only in the first block
    ScoreState& sc = st.score;
    sc.lenbar = sc.firstblock && sc.pickuplen > 0 ? sc.pickuplen : sc.fullbarlen;
}

namespace {

// The staff whose voice ivx is in the block just read, or 0 when none has it.
int staff_of_block_voice(const NoteRecords& nr, int nv, int ivx) {
    if (ivx <= nv) return ivx;
    for (int iv = 1; iv <= nv && iv <= maxstaves; ++iv)
        if (nr.nvmx[iv] == 2 && nr.ivmx[iv][2] == ivx) return iv;
    return 0;
}

}  // namespace

CarriedMarks marks_after_last_note(const NoteRecords& nr, int nv) {
    const int next = nr.nn[1] + 1;
    CarriedMarks m;
    m.flag1 = only(nr.nflag1[1][next], carried_flag1_marks);
    m.flag2 = only(nr.nflag2[1][next], carried_flag2_marks);
    if (has(m.flag2, nflag2::volta_start)) m.voltatext = nr.voltatext[nr.nvolta];
    for (int k = 1; k <= std::min(nr.nlit, maxlits); ++k) {
        const int ivx = nr.litvoice[k];
        if (ivx < 1 || ivx > maxvoices || nr.litnote[k] != nr.nn[ivx] + 1) continue;
        const int staff = staff_of_block_voice(nr, nv, ivx);
        if (staff > 0) m.literals.push_back({staff, ivx != staff, nr.littext[k]});
    }
    return m;
}

void place_carried_marks(KorbState& st, const CarriedMarks& marks) {
    NoteRecords& nr = st.notes;
    nr.nflag1[1][1] |= marks.flag1;
    nr.nflag2[1][1] |= marks.flag2;
    if (has(marks.flag2, nflag2::volta_start)) {
        nr.nvolta = 1;
        nr.voltatext[1] = marks.voltatext;
    }
    st.cmds.keycarried = marks.flag1 != 0;
    st.cmds.carriedkey = st.cmds.newkey;
}

void place_carried_literals(KorbState& st, const CarriedMarks& marks) {
    NoteRecords& nr = st.notes;
    const int carried = static_cast<int>(marks.literals.size());
    if (carried == 0) return;
    check_room(nr.nlit + carried, maxlits, "literal TeX strings");
    for (int k = nr.nlit; k >= 1; --k) {   // the block's own strings move up behind them
        nr.litvoice[k + carried] = nr.litvoice[k];
        nr.litnote[k + carried] = nr.litnote[k];
        nr.littext[k + carried] = std::move(nr.littext[k]);
        nr.litlen[k + carried] = nr.litlen[k];
    }
    nr.nlit += carried;
    for (int k = 1; k <= carried; ++k) {
        const CarriedMarks::Literal& lit = marks.literals[static_cast<std::size_t>(k - 1)];
        const bool second = lit.second_voice && nr.nvmx[lit.staff] == 2;
        const int ivx = second ? nr.ivmx[lit.staff][2] : lit.staff;
        nr.litvoice[k] = ivx;
        nr.litnote[k] = 1;
        nr.littext[k] = lit.text;
        nr.litlen[k] = static_cast<int>(lit.text.size());
        set(nr.nflag2[ivx][1], nflag2::literal_tex);
    }
}

void count_bar(KorbState& st, int ivx, int dur) {
    NoteRecords& nr = st.notes;
    ScoreState& sc = st.score;
    nr.voicetime[ivx] += dur;
    if (dur <= 0 || sc.lenbar <= 0) return;
    if ((nr.voicetime[ivx] - sc.pickuplen) % sc.lenbar != 0) return;
    check_room(nr.blockbar + 1, maxbars, "bars");
    nr.blockbar += 1;
    nr.barend[ivx][nr.blockbar] = nr.nn[ivx];
    if (sc.firstblock && sc.pickuplen > 0 && nr.blockbar == 1) sc.lenbar = sc.fullbarlen;
}

void read_symbol(KorbState& st, bool& reading) {
    char c;
    for (;;) {
        if (st.score.eoi) {
            reading = false;
            return;
        }
        c = next_char(st);
        if (st.score.eoi) {
            reading = false;
            return;
        }
        if (c == ' ') {
            skip_blanks(st.notes.rd);
            continue;
        }
        if (c != '%') break;
        comment_line(st);
    }
    watch_end_bar(st, c);
    dispatch(st, c, reading);
}

}  // namespace korb
