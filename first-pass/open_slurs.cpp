/*
 * Works as a toggle: a symbol matching a listed entry removes it, so what remains at the end was
 * never closed.
 */
#include "first-pass/open_slurs.hpp"

#include <algorithm>
#include <string>

#include "common/console.hpp"
#include "common/fields.hpp"

namespace kora {

void slur_or_tie_read(OpenSlurs& slurs, const OpenSlur& symbol) {
    auto& open = slurs.open;
    // Bar and input line stay out of the match, since a closing symbol usually stands later than
    // its opening.
    const auto same = [&symbol](const OpenSlur& s) {
        return s.iv == symbol.iv && s.staffvoice == symbol.staffvoice && s.id == symbol.id;
    };
    // A match is erased, never added twice, so at most one entry per key exists and the first
    // found suffices.
    const auto found = std::find_if(open.begin(), open.end(), same);
    if (found != open.end())
        open.erase(found);
    else
        open.push_back(symbol);
}

void warn_open_slurs(const OpenSlurs& slurs, int last_bar) {
    for (const OpenSlur& s : slurs.open) {
        const char* kind = s.id == tie_code ? "Tie" : "Slur";
        // A "(" after the piece's last note waits for a note that never comes.
        const std::string where = s.bar > last_bar ? " after the last note" : " in bar" + kor::free_int(s.bar);
        kor::console().line("WARNING: " + std::string(kind) + " opened" + where + " (line" + kor::free_int(s.linenum) +
                            ") is never closed");
    }
}

}  // namespace kora
