// The open slurs and ties and the pool of nine TeX slur numbers, for the whole run.
// The slur list is never cleared between blocks: a start waits here, with note index 0
// once written, until its end is read and written, so a slur can cross blocks.
#pragma once

#include <array>

namespace korb {

constexpr int maxslurs = 202;   // slur and tie records at once
constexpr int tie_id = 1;       // identifier of every tie
constexpr int noslur_id = 32;   // identifier of a slur written without one

struct SlurState {
    int nslur = 0;                          // records in the list
    std::array<int, maxslurs + 1> slurrec1{};  // 0-2 iv; 3-10 note index (0 once the start is written);
                                            // 11 start (1) or end (0); 12 staffvoice - 1;
                                            // 19-25 identifier (1 tie, 32 none, else its character);
                                            // 26 direction given; 27 direction up;
                                            // 28-31 TeX slur number 0-8 (set by the writer)
    std::array<int, maxslurs + 1> slurrec2{};  // 0 on a chord note; 1 that chord note shifted left ("e");
                                            // 2 shifted right ("r"); 3 option "t"; 4 option "b" (dotted);
                                            // 6-11 vertical shift in levels + 32;
                                            // 12-18 horizontal shift in tenths of a notehead + 64;
                                            // 19-25 pitch level of the note it is attached to
    int npendslur = 0;      // records made by "(" for the note that follows, level still to come

    // The writer's pool of TeX slur numbers
    int slurmask = 0;       // bit n: TeX slur number n in use; 511 = all nine in use
    int slurnum = 0;        // the number assigned or released last
    int slurlevel = 0;      // 0, or the level of an upward slur open in the last voice of the top staff
    int slurlevelid = 0;    // the identifier of that slur
    int upslurlevel = 0;    // level of an upward slur that starts or ends on the note just written, 0 none
};

}  // namespace korb
