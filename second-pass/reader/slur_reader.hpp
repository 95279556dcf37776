// Reading slur and tie symbols into slur records: identifier, start or end, options
// and shifts. The records wait in the slur list until the slur writer pairs them.
#pragma once

namespace korb {

struct KorbState;

// One slur or tie symbol, icol on its first character ("s", "t", "(" or ")"), for note ip
// of staff iv in staff voice 1 or 2; level is that note's pitch level. On a chord note
// (the main-note flag is off) the record takes the last chord note's level instead.
// Leaves icol so that the character that ended the symbol is read again.
void read_slur(KorbState& st, char first, int iv, int staffvoice, int ip, int level);

}  // namespace korb
