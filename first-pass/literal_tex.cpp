// Literal TeX: text that goes into the score as it stands, from a backslash to
// a backslash followed by a blank.
#include "first-pass/marks.hpp"

namespace kora {

namespace {
constexpr int longest_tex = 128;   // characters of one literal TeX string
}

void literal_tex(SymbolCursor& cur) {
    int length = 1;   // the first backslash
    while (cur.next() == '\\') {
        length += 1;
        if (length == 4) cur.fail("Literal TeX string cannot start with 4 backslashes!");
    }
    // cur.ch is the first character of the text.
    for (;;) {
        if (cur.ch == '\\') {
            if (cur.next() == ' ') return;
            length += 2;
            if (length > longest_tex) cur.fail("TeX string must have <129 char, end with backslash!");
        } else {
            length += 1;
            if (length > longest_tex) cur.fail("TeX string must have <129 char, end with backslash!");
            cur.next();
        }
    }
}

}  // namespace kora
