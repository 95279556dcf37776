// The input block being checked: its lines of music, voices, notes and timing,
// and the few marks (beams, shifts, ornaments) whose state runs from symbol to symbol.
#pragma once

#include <algorithm>
#include <array>
#include <span>

namespace kora {

constexpr int max_voices = 7;    // lines of music at once (voice indexes 1 to 7)
constexpr int max_staves = 7;    // staves (nv)
constexpr int max_notes = 200;   // notes and rests per line of music per block
constexpr int max_bars = 15;     // bars per input block

// One line of music of the block. Notes are numbered from 1 in the order read.
//
// How the bar measurement reads a finished block: bar b (1 .. nbars) of voice
// ivx holds the notes nib[b-1]+1 .. nib[b], whose durations in units are
// nodur[n] in order (use bar_durations()). Every member of an xtuplet but its
// last has duration 0; the last carries the duration of the whole xtuplet.
// Chord notes and grace notes are not notes of the line and do not appear.
struct VoiceLine {
    int nnl = 0;                                  // notes and rests so far
    std::array<int, max_notes + 1> nodur{};       // duration of note n in units
    std::array<bool, max_notes + 1> isrest{};     // note n is a rest
    std::array<int, max_bars + 1> nib{};          // note count at bar line b; nib[0] = 0
    int itsofar = 0;                              // time so far in this line (reset after a pickup bar)

    // Empty again: notes are only ever written up to nnl, so only those are cleared.
    void clear() {
        std::fill_n(nodur.begin(), nnl + 1, 0);
        std::fill_n(isrest.begin(), nnl + 1, false);
        nib.fill(0);
        nnl = 0;
        itsofar = 0;
    }
};

struct BlockState {
    // --- per block (reset by start_block) ---
    bool block_continues = true;   // cleared by "/" after the last staff's line
    int iv = 1;                    // staff of the line being read
    int ivx = 1;                   // voice index of the line being read
    std::array<int, max_staves + 1> nvmx{};   // voices on staff i in this block (1 or 2)
    std::array<int, max_staves + 1> ivmx2{};  // voice index of staff i's second voice, 0 if none
    int nvoices = 0;               // voice indexes in use (nv plus second voices)
    std::array<VoiceLine, max_voices + 1> voice{};   // voice[ivx], ivx = 1 .. 7
    int voices_begun = max_voices; // voice[1 .. this] may hold notes; those above are clear
    int nbars = 0;                 // bars completed in the line being read; after the block, its bar count
    int mrest_bar = 0;             // bar within the block that holds the multibar rest, 0 = none
    int mrest_len = 0;             // length of that multibar rest in bars
    bool segno_seen = false;       // "og" was given in this block
    bool began_with_meter = false; // the block began with a meter change ("m")
    bool volta_seen = false;       // a volta "V" was given in this block (block commands)
    bool keychange_seen = false;   // a key change "K+0" was given in this block (block commands)

    // --- for the whole run ---
    // The current bar length: pickuplen in the pickup bar, else lenbar. The driver
    // sets it before the first block; the checker sets it again for each line of
    // the first block (pickup) and a meter change sets it at the start of a block.
    int lenbar_now = 64;
    bool first_block = true;       // no block has been finished yet (the driver clears it)
    char lastcode = '0';           // sticky note-length code of the last note that gave one
    bool clef_last = false;        // the last symbol read was a clef change ("C")
    bool grace_waiting = false;    // a grace group for the note that follows has no note yet
    bool beam_open = false;        // a forced beam "[" is open
    bool orn_repeat = false;       // repeated ornaments are on ("o...:")
    bool shift_on = false;         // a group shift "X:" is on
    bool shift_at_barend = false;  // a bar ended while the group shift was on
    bool figures_on = true;        // figures set the figure flag; "F" clears it
    int figflag = 0;               // 1 once a figure was read while figures were on ("kortex.fig")
    int itransamt = 0;             // transposition offset: start key - keysig (block commands)

    // A line of music begins on voice ivx: from here on it may hold notes.
    void begin_voice(int ivx_) {
        if (ivx_ > voices_begun) voices_begun = ivx_;
    }

    // Resets the per-block part for a block of nv staves (every staff one voice).
    void start_block(int nv) {
        block_continues = true;
        iv = ivx = 1;
        nvoices = nv;
        for (int i = 0; i <= max_staves; ++i) {
            nvmx[i] = 1;
            ivmx2[i] = 0;
        }
        for (int k = 1; k <= voices_begun; ++k) voice[k].clear();
        voices_begun = 1;
        nbars = 0;
        mrest_bar = mrest_len = 0;
        segno_seen = false;
        began_with_meter = false;
        volta_seen = keychange_seen = false;   // block commands
    }

    // Durations of bar b (1 .. nbars) of voice ivx, in the order written.
    std::span<const int> bar_durations(int ivx_, int b) const {
        const VoiceLine& v = voice[ivx_];
        // A line whose note ran over a bar line has fewer bar lines of its own:
        // it has no notes in the bars it did not close.
        if (v.nib[b] < v.nib[b - 1]) return {};
        return std::span<const int>(v.nodur).subspan(v.nib[b - 1] + 1, v.nib[b] - v.nib[b - 1]);
    }

    // Voice index of voice k (1 or 2) of staff i, 0 when that voice is absent.
    int voice_of(int i, int k) const { return k == 1 ? i : ivmx2[i]; }
};

}  // namespace kora
