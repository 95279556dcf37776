/*
 * Turns one slur or tie symbol into a pair of packed words, slurrec1 and slurrec2, appended to the
 * shared slur list. Whether the symbol starts or ends a slur is not taken from its character but
 * from the records already in the list, so symbols must be read in musical order. The option
 * letters and shifts are then read up to the first character that fits neither, and the level is
 * filled in last.
 */
#include "second-pass/reader/slur_reader.hpp"

#include <cctype>
#include <cstring>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/reader/symbol_readers.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

bool same_slur(int rec, int id, int iv, int staffvoice) {
    return get(rec, slurrec1::identifier) == id && get(rec, slurrec1::staff) == iv &&
           get(rec, slurrec1::staff_voice) == staffvoice - 1;
}

// Whether the latest record of this slur (before record k) is an open start.
bool closes_open_slur(const SlurState& sl, int k, int id, int iv, int staffvoice) {
    // The newest match decides, so one identifier can be reused: three symbols with the same
    // identifier read as start, end, start.
    for (int j = k - 1; j >= 1; --j)
        if (same_slur(sl.slurrec1[j], id, iv, staffvoice)) return has(sl.slurrec1[j], slurrec1::opens);
    return false;
}

// A tie may carry an identifier like a slur; ties pair by their fixed code all the same.
bool is_identifier(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'Z');
}

}  // namespace

void read_slur(KorbState& st, char first, int iv, int staffvoice, int ip, int level) {
    SlurState& sl = st.slurs;
    NoteRecords& nr = st.notes;
    ReaderState& rd = nr.rd;
    if (sl.nslur + 1 > maxslurs)
        kor::error_stop("Too many slurs and ties open at once (at most" + kor::iw(maxslurs, 4) + ")");
    int k = ++sl.nslur;
    int& r1 = sl.slurrec1[k];
    int& r2 = sl.slurrec2[k];
    // The flags below are set but never cleared here, so both words must begin at zero.
    r1 = 0;
    r2 = 0;
    set(r1, slurrec1::staff, iv);
    set(r1, slurrec1::staff_voice, staffvoice - 1);
    set(r1, slurrec1::note, ip);
    int id;
    char c = next_char(st);
    if (first == 't') {
        id = tie_id;
        if (is_identifier(c)) c = next_char(st);
    } else if (std::strchr("uldtb+- ", c) == nullptr || c == '\0') {
        id = static_cast<unsigned char>(c);
        c = next_char(st);
    } else {
        id = noslur_id;
    }
    set(r1, slurrec1::identifier, id);
    if (!closes_open_slur(sl, k, id, iv, staffvoice)) set(r1, slurrec1::opens);
    int numbers = 0, v = 0, h = 0;
    for (;;) {
        if (c == 'u' || c == 'l' || c == 'd') {
            set(r1, slurrec1::direction_given);
            if (c == 'u') set(r1, slurrec1::upward);
        } else if (c == 't') {
            set(r2, slurrec2::option_t);
        } else if (c == 'b') {
            set(r2, slurrec2::dotted);
        } else if (c == '+' || c == '-') {
            char sign = c;
            // read_number expects icol on the number itself, so this steps past the sign.
            next_char(st);
            char term;
            float x = read_number(st, term);
            numbers += 1;
            // The first number is rounded to a whole, the second to tenths: "+2-1.5" gives v = 2
            // and h = -15, stored as 34 and 49.
            int value = numbers == 1 ? static_cast<int>(x + 0.5f) : static_cast<int>(10.0f * x + 0.5f);
            if (sign == '-') value = -value;
            (numbers == 1 ? v : h) = value;
            c = term;
            // term is already the next character; reading another would lose it.
            continue;
        } else {
            break;
        }
        c = next_char(st);
    }
    rd.icol -= 1;
    set(r2, slurrec2::vertical_shift, v + 32);
    set(r2, slurrec2::horizontal_shift, h + 64);
    // "(" waits for the note that follows; its level comes when that note is read
    bool onchord = first != '(' && !rd.mainnote && nr.nchord > 0;
    if (!onchord) {
        set(r2, slurrec2::level, level);
    } else {
        set(r2, slurrec2::level, get(nr.chordrec[nr.nchord], chordrec::level));
        set(r2, slurrec2::chord_note);
        set(r2, slurrec2::chord_shift, get(nr.chordrec[nr.nchord], chordrec::head_shift));
    }
}

}  // namespace korb
