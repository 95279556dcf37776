// The symbol checker: reads and checks one symbol of the current line of music.
#pragma once

namespace kora {

struct KoraState;

// Reads, checks and records one symbol of the input block (blanks before it
// skipped). The driver calls it again and again while blk.block_continues is
// set; "/" after the last staff's line clears that flag. Returns false when
// the input file ended during the call (the driver then ends the run; a file
// whose last non-blank character is not "/" or "%" has stopped already).
// Every error stops the run with the report at line, bar and column.
bool checksym(KoraState& ks);

}  // namespace kora
