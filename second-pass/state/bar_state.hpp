// What bar engraving keeps while it writes one bar, and what it hands on to
// the next bar line (centred whole-bar rests) and to the next block.
#pragma once
#include <array>
#include <string>

namespace korb {

constexpr int barvoices = 7;   // voices 1 .. 7

struct BarState {
    int iseg = 0;                                // segment being written
    std::array<int, barvoices + 1> curbeam{};    // next beam of the voice
    std::array<bool, barvoices + 1> inbeam{};    // the voice is inside a beam
    std::array<int, barvoices + 1> beampending{};   // the beam writer's pending state, per voice
    bool clefgroup = false;                      // the segment begins with clef changes
    std::array<int, barvoices + 1> askptr{};     // next ask of the bar the voice has to place (0-based)
    int asxptr = 0;                              // next asx of the bar to place (0-based)
    int octave = 0;                              // octave of the last pitch written
    int lastsys = 0;                             // system of the previous bar (isys then)

    // Whole-bar rests written centred at the next bar line.
    std::array<bool, barvoices + 1> centred{};    // read by the driver at the bar line
    std::array<bool, barvoices + 1> fermrest{};   // that rest carries a fermata
    std::array<std::string, barvoices + 1> restbuf{};   // its note text

    // Shifted dots of the block each voice has used so far (reset at the block's first bar).
    std::array<int, barvoices + 1> dotptr{};

    // The chord of the main note being written: its first and last chord
    // records and the highest and lowest levels, the main note included.
    int chordfirst = 0;
    int chordlast = 0;
    int chordhigh = 0;
    int chordlow = 0;

    // Clef offset of each staff in points, set by the spacing pre-scan of a
    // segment that begins with clef changes (0: the clef needs no room).
    std::array<float, barvoices + 1> clefoffset{};


    // Each voice's last notedur of the block's last bar, kept for the next block.
    std::array<int, barvoices + 1> lastdur{};

    // A dotted sixteenth or thirty-second was written outside a beam; the final
    // assembly then loads the macros for dotted short notes.
    bool dottedshort = false;
};

}  // namespace korb
