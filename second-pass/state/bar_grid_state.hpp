// The time grid of one bar: all voices merged into events in time order, cut
// into segments of equal time steps, each of which becomes one note group.
#pragma once
#include <array>

namespace korb {

constexpr int maxevents = 200;   // events of one bar, all voices together
constexpr int gridvoices = 7;    // voices 1 .. 7
constexpr int sentinel_time = 1000;   // next-event time of a voice that is done

struct BarGrid {
    // Events, 1 .. nevent, in time order; among equal times, staves in order
    // and within a staff its first voice before its second.
    int nevent = 0;
    std::array<int, maxevents + 1> evvoice{};   // voice ivx of the event
    std::array<int, maxevents + 1> evnote{};    // note index ip within the bar
    std::array<int, maxevents + 1> evtime{};    // start time in the bar
    std::array<int, maxevents + 1> evstep{};    // time to the next event (0: together)

    // Segments, 1 .. nseg: each one note group of equal columns.
    int nseg = 0;
    std::array<int, maxevents + 1> segfirst{};   // first event
    std::array<int, maxevents + 1> seglast{};    // last event
    std::array<int, maxevents + 1> segstart{};   // evtime of the first event
    std::array<int, maxevents + 1> segstep{};    // time step of the columns
    std::array<int, maxevents + 1> segmacro{};   // index of the note-group name

    // Xtuplets of the bar, 1 .. nxtup: first and last event, start time.
    int nxtup = 0;
    std::array<int, maxevents + 1> xtfirst{};
    std::array<int, maxevents + 1> xtlast{};
    std::array<int, maxevents + 1> xtstart{};
    // Segments that begin with an xtuplet, 1 .. nxtseg, increasing.
    int nxtseg = 0;
    std::array<int, maxevents + 1> xtseg{};

    // Notes of voice ivx in this bar: 1 .. nlast(ivx) (indexed by ivx).
    std::array<int, gridvoices + 1> nlast{};
    // Index in the block of the note before the bar's first note, per voice:
    // side lists (chord notes, literal strings) count notes in the block.
    std::array<int, gridvoices + 1> noteoffset{};
    // Block time of the start of the bar (the clef changes are timed in block time).
    int barstart = 0;
};

}  // namespace korb
