#include "first-pass/grace_groups.hpp"

#include "common/numbers.hpp"

namespace kora {

namespace {

constexpr float most_grace_notes = 1000.0f;   // a count beyond any real group

// The options right after "G"; returns the number of grace notes and leaves
// the first character that is no option (the first pitch) as the current one.
// `after` tells whether the group belongs to the note before it ("A", "W").
int grace_options(SymbolCursor& cur, bool& after) {
    int count = 1;
    for (;;) {
        const char c = cur.next();
        if (one_of(c, "123456789")) {
            const float value = cur.number_back();
            count = kor::intof(value < most_grace_notes ? value : most_grace_notes);
        } else if (c == 'm') {
            if (!one_of(cur.next(), "01234")) cur.fail("A digit less than 5 must follow \"m\" in a grace note!");
        } else if (one_of(c, "AW")) {
            after = true;
        } else if (!one_of(c, "ulxs")) {
            return count;
        }
    }
}

// One grace note whose pitch is the current character, up to its blank.
void grace_note(SymbolCursor& cur) {
    if (!one_of(cur.ch, "abcdefg")) cur.fail("In grace, expected \"a\"-\"g\"!");
    bool octave = false;
    for (;;) {
        const char c = cur.next();
        if (c == ' ') return;
        if (one_of(c, "+-1234567")) {
            if (octave) cur.fail("Only one of \"+-1234567\" allowed here in grace!");
            octave = true;
        } else if (!one_of(c, "nfs")) {
            cur.fail("Illegal character after note name in grace!");
        }
    }
}

}  // namespace

void grace_group(SymbolCursor& cur) {
    bool after = false;
    const int count = grace_options(cur, after);
    if (!after && cur.ks.blk.grace_waiting) cur.fail("Only one grace group may stand before a note!");
    if (!after) cur.ks.blk.grace_waiting = true;
    grace_note(cur);
    for (int i = 2; i <= count; ++i) {
        cur.next_nonblank();
        grace_note(cur);
    }
}

}  // namespace kora
