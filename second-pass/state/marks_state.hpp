// What the writers of the marks around a note keep between notes: the
// arpeggios waiting for their second note and the figure pointer.
#pragma once

#include <vector>

namespace korb {

// Pitch levels allowed for a stem.
constexpr float stemheight = 6.0f;

// A note with "?" whose partner at the same time has not come yet.
struct PendingArpeggio {
    int arptime = 0;   // time of the note in the bar; -1 once the sign is written
    int arpstaff = 0;  // its staff
    int levar1 = 0;    // its pitch level
    int ncmar1 = 0;    // the middle line of that staff
};

struct MarksState {
    // Emptied at the start of every bar. The list grows as needed, so a bar
    // with many arpeggios never loses one.
    std::vector<PendingArpeggio> arps;

    // Figured bass: the next figure of the block to write, and whether the
    // block still has figures to write (set up at the block's first bar).
    int ifig = 1;
    bool figpending = false;
};

}  // namespace korb
