/*
 * Turns one slur or tie symbol into two packed words at the end of the slur list. The identifier
 * is settled first, because the earlier records that share it, the staff and the voice decide
 * whether this is a start or an end. Options, shifts and the pitch level follow.
 */
#include "second-pass/slurs/slur_reader.hpp"

#include <cctype>
#include <cstring>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/driver/korb_state.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

// The note index is not compared: the writer sets it to 0 once a start is written, and that start
// must still match an end read in a later block.
bool same_slur(int rec, int id, int iv, int staffvoice) {
    return kor::getbits(rec, 7, 19) == id && kor::getbits(rec, 3, 0) == iv &&
           kor::getbits(rec, 1, 12) == staffvoice - 1;
}

// Whether the latest record of this slur (before record k) is an open start.
bool closes_open_slur(const SlurState& sl, int k, int id, int iv, int staffvoice) {
    // The nearest match decides, because finished pairs can still be listed: after a start and an
    // end, a third symbol finds the end and opens a new slur.
    for (int j = k - 1; j >= 1; --j)
        if (same_slur(sl.slurrec1[j], id, iv, staffvoice)) return kor::btest(sl.slurrec1[j], 11);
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
    r1 = 0;
    r2 = 0;
    kor::setbits(r1, 3, 0, iv);
    kor::setbits(r1, 1, 12, staffvoice - 1);
    kor::setbits(r1, 8, 3, ip);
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
    kor::setbits(r1, 7, 19, id);
    if (!closes_open_slur(sl, k, id, iv, staffvoice)) kor::setbits(r1, 1, 11, 1);
    int numbers = 0, v = 0, h = 0;
    for (;;) {
        if (c == 'u' || c == 'l' || c == 'd') {
            kor::setbits(r1, 1, 26, 1);
            if (c == 'u') kor::setbits(r1, 1, 27, 1);
        } else if (c == 't') {
            kor::setbits(r2, 1, 3, 1);
        } else if (c == 'b') {
            kor::setbits(r2, 1, 4, 1);
        } else if (c == '+' || c == '-') {
            char sign = c;
            next_char(st);
            char term;
            float x = readnum(st, term);
            numbers += 1;
            // The first number is in whole levels, the next in tenths: "+2-1.5" gives v = 2 and h
            // = -15, stored below as 34 and 49.
            int value = numbers == 1 ? static_cast<int>(x + 0.5f) : static_cast<int>(10.0f * x + 0.5f);
            if (sign == '-') value = -value;
            (numbers == 1 ? v : h) = value;
            c = term;
            continue;
        } else {
            break;
        }
        c = next_char(st);
    }
    rd.icol -= 1;
    kor::setbits(r2, 6, 6, v + 32);
    kor::setbits(r2, 7, 12, h + 64);
    // "(" waits for the note that follows; its level comes when that note is read
    bool onchord = first != '(' && !rd.mainnote && nr.nchord > 0;
    if (!onchord) {
        kor::setbits(r2, 7, 19, level);
    } else {
        kor::setbits(r2, 7, 19, kor::getbits(nr.chordrec[nr.nchord], 7, 12));
        kor::setbits(r2, 1, 0, 1);
        // The chord note's left and right shift bits are copied too, so that the writer can move
        // the slur along with the note.
        kor::setbits(r2, 2, 1, kor::getbits(nr.chordrec[nr.nchord], 2, 23));
    }
}

}  // namespace korb
