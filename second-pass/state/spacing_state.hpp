// Extra horizontal space decided while engraving: ask, asx and hard-space lists.
// Widths are sized only when the system is complete, because only then is the
// line's stretch known; the placeholders in the text are filled in at the end.
#pragma once

#include <vector>

namespace korb {

// A width needed at a placeholder and the natural width already there.
struct SpacePair {
    float width = 0.0f;     // points needed
    float natural = 0.0f;   // natural units available (an ask stores it negated when width <= 0)
};

struct SpacingState {
    // --- Per system, in the order the placeholders were written (reset at each system end)
    std::vector<SpacePair> sysask;   // one pair per "\ask" written
    std::vector<SpacePair> sysasx;   // one pair per "\asx" written
    std::vector<SpacePair> xard;     // one pair per "\xardspace" written at a bar start

    // --- Per bar, emptied at each bar start: the ask list (a skip every staff
    // takes at an event time; added for bar engraving, which places them)
    std::vector<int> asktime;        // event time of each ask in the bar
    std::vector<SpacePair> barask;   // its width and natural width

    // --- Piece-wide values, read back in order by the final assembly
    std::vector<float> askvals;      // natural units
    std::vector<float> asxvals;      // natural units
    std::vector<float> hardvals;     // points

    // --- Left by the last bar for the next bar start (set by bar engraving)
    std::vector<float> trail = std::vector<float>(8, 0.0f);   // per voice, in noteheads
    bool trailflag = false;          // some trail > 0
    float gracedeficit = 0.0f;       // largest after-grace deficit, points
    float gracedeficitnat = 0.0f;    // that voice's available natural width

    // --- Added for the beam writers (positions inside xtuplets); owner may rework.
    // Xtuplet scaling of the current segment, per voice 1..7
    std::vector<float> notefac = std::vector<float>(8, 1.0f);   // note-spacing factor
    std::vector<bool> xtvoice = std::vector<bool>(8, false);    // voice begins the segment with an xtuplet
    std::vector<int> xtn = std::vector<int>(8, 0);              // that xtuplet's note count
    // The bar's asx list, in order (one skip for one voice at one note)
    struct AsxEntry {
        int note = 0;
        int voice = 0;
        float width = 0.0f;     // points needed
        float natural = 0.0f;   // natural width available
    };
    std::vector<AsxEntry> asx;

    // --- Added for the spacing pre-scan and the xtuplet scaling of a bar.
    int xtscale = 0;             // segments still to be scaled (0: no scaling in force)
    bool startmode = false;      // the segment being written begins with an xtuplet
    bool xtenters = false;       // another voice enters during that xtuplet
    int xtmax = 0;               // the largest xtuplet note count of the segment
    float xtnat = 0.0f;          // natural width given to the xtuplet
    float otherfac = 1.0f;       // note-spacing factor of the voices without the xtuplet
    int xtsegnext = 1;           // next entry of the bar's xtuplet segment list
    int xtvoices = 0;            // xtuplet voices found in the bar so far
    std::vector<float> prevfac = std::vector<float>(8, 1.0f);   // notefac of the previous segment
    bool prevxt = false;         // the previous segment had xtuplet voices
    // Width of each grace group written in front of its note (points), by group number.
    std::vector<float> gracewidth = std::vector<float>(38, 0.0f);
    // After-grace fit of each voice's last note: points missing and natural width there.
    std::vector<float> gracedeficits = std::vector<float>(8, 0.0f);
    std::vector<float> gracenats = std::vector<float>(8, 0.0f);
};

}  // namespace korb
