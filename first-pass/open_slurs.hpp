// The slurs and ties opened and not yet closed, paired the way korb pairs them,
// so that one left open at the end of the piece is named before korb runs.
#pragma once

#include <vector>

namespace kora {

struct OpenSlur {
    int iv = 0;           // staff
    int staffvoice = 0;   // 1 or 2: the staff's first or second voice
    int id = 0;           // the identifier character; ties pair by one fixed code
    int bar = 0;          // printed number of the bar it was opened in
    int linenum = 0;      // input line it was opened on
};

struct OpenSlurs {
    std::vector<OpenSlur> open;   // in the order they were opened
};

// Identifiers as korb stores them: a tie whatever it carries, a slur without one.
inline constexpr int tie_code = 1;
inline constexpr int no_identifier = 32;

// A slur or tie symbol read: it closes the open one with the same staff, voice
// and identifier, or else opens a new one.
void slur_or_tie_read(OpenSlurs& slurs, const OpenSlur& symbol);

// At the end of the piece, whose last bar has the printed number last_bar:
// one warning line for each slur or tie still open.
void warn_open_slurs(const OpenSlurs& slurs, int last_bar);

}  // namespace kora
