// Ornaments ("o" and one letter or sign), with the switch for repeating an
// ornament on the notes that follow ("o...:" on, "o:" off).
#include "first-pass/marks.hpp"

#include "common/numbers.hpp"

namespace kora {

namespace {

// ":" then a blank: the ornament repeats on the following notes.
void repeat_on(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    if (blk.orn_repeat) cur.fail("Turned on repeated ornaments but already on!");
    blk.orn_repeat = true;
}

// "o:": repeated ornaments off.
void repeat_off(SymbolCursor& cur) {
    if (cur.next() != ' ') cur.fail("Expected blank after \"o:\"!");
    BlockState& blk = cur.ks.blk;
    if (!blk.orn_repeat) cur.fail("Turned off repeated ornaments before they were on!");
    blk.orn_repeat = false;
}

// "og": the segno, once per block and in voice 1 only.
void segno(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    if (blk.segno_seen) cur.fail("Sorry, only one \"segno\" per input block!");
    if (blk.ivx != 1) cur.fail("segno can only be in voice 1!");
    blk.segno_seen = true;
    while (one_of(cur.next(), "-0123456789:")) {
    }
    if (cur.ch != ' ') cur.fail("Illegal character in segno ornament symbol!");
}

// "oT": text up to ":" or a blank.
void trill_text(SymbolCursor& cur) {
    while (cur.next() != ' ' && cur.ch != ':') {
    }
    if (cur.ch == ':') {
        if (cur.next() != ' ') cur.fail("Expected blank after \":\"!");
        repeat_on(cur);
    }
}

// The end of an ornament, from the character after it: a blank, a signed
// number, or ":" and a blank.
void ornament_end(SymbolCursor& cur) {
    const char c = cur.next();
    if (c == ' ') return;
    if (c == '+' || c == '-') {
        if (!(is_digit(cur.next()) || cur.ch == '.')) cur.fail("Illegal character in ornament symbol!");
        const float value = cur.number();   // the symbol ends with the character after the number
        // korb keeps the shift, rounded, in a field of 0 to 127 that holds it + 32.
        const int shift = kor::nearest(c == '-' ? -value : value);
        if (shift < -32 || shift > 95) cur.fail_at("Ornament shift must be in the range (-32,95)!", cur.col() - 1);
        return;
    }
    if (c != ':') cur.fail("Illegal character in ornament symbol!");
    if (cur.next() != ' ') cur.fail("\":\" must be followed by blank in \"o: \"!");
    repeat_on(cur);
}

}  // namespace

void ornament(SymbolCursor& cur, bool in_xtuplet) {
    const char kind = cur.next();
    if (!one_of(kind, "(stmgx+Tupf._)e:>^")) cur.fail("Illegal ornament!");
    if (in_xtuplet && (kind == 'f' || kind == 'g')) cur.fail("Fermata or segno not allowed in xtuplet!");
    switch (kind) {
        case ':': return repeat_off(cur);
        case 'g': return segno(cur);
        case 'T': return trill_text(cur);
        case 'f':
            // A fermata may be turned down with one "d".
            if (!one_of(cur.ahead(), " d+-:")) {
                cur.next();
                cur.fail("Illegal character after \"f\" in fermata ornament symbol!");
            }
            if (cur.ahead() == 'd') cur.next();
            break;
        case 'e':
            if (!one_of(cur.next(), "sfn")) cur.fail("Illegal character after \"e\" in edit. accid. symbol!");
            break;
        default:
            break;
    }
    ornament_end(cur);
}

}  // namespace kora
