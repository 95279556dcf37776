// Grace-note groups ("G"): options, then the grace notes' pitches, which take
// no time of their own.
#pragma once

#include "first-pass/symbol_cursor.hpp"

namespace kora {

// "G" (just read): the options and every grace note of the group.
void grace_group(SymbolCursor& cur);

}  // namespace kora
