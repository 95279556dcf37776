// The beams of the bar being engraved, per voice, and their geometry.
// Grouping fills the tables once per bar; the beam writers read them note by note.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace korb {

// Table sizes. Voices, notes and beams are counted from 1, as the music is.
constexpr int beam_voices = 7;        // voices 1 .. 7
constexpr int beam_notes = 200;       // notes of one voice in a block
// Beams of one voice in one bar. Eight were once thought enough, but paired 64ths
// with rests between can make more; every beam holds a note, so this never fills.
constexpr int beams_per_bar = beam_notes;
constexpr int beam_units_max = 48;    // units of one voice that automatic beaming looks at
constexpr int beam_slots = 48;        // slot tables of one group (a slot is a 32nd)
constexpr int ornlevels_max = 200;    // ornamented notes of one beam

// How a beam lies: filled at a beam start, read by the writers until its last note.
struct BeamGeometry {
    int beamlev = 0;        // pitch level of the beam at its first note
    int beamslope = 0;      // slope number written into the beam macro, -9 .. 9
    int nx = 0;             // sounding notes of the beam
    std::array<float, beam_notes + 1> xpos{};  // x(i): natural units from the first note
    std::array<int, beam_notes + 1> xnote{};   // note index of the i-th sounding note
    std::array<float, beam_notes + 1> plev{};   // p(i): its pitch level
    float sumx = 0.0f;      // sum of x(i)
    float sump = 0.0f;      // sum of pitch levels of the sounding notes
    float xtmid = 0.0f;     // half the width of an xtuplet inside the beam
    float medianslope = 0.0f;  // median pair slope (levels per natural unit), 0 when skipped
    float laststep = 0.0f;  // the last advance of the position walk

    // Empty for a new beam. The note entries are read only up to nx (and the
    // first, which a beam of rests alone still reads), so only that one is
    // cleared: the tables are long, and a bar starts several beams.
    void restart() {
        beamlev = beamslope = nx = 0;
        xpos[1] = plev[1] = 0.0f;
        xnote[1] = 0;
        sumx = sump = xtmid = medianslope = laststep = 0.0f;
    }
};

struct BeamTables {
    // Parameters from the meter in force.
    int beamkind = 1;       // 1 duple, 2 triple, 3 compound pattern set
    int beamgroups = 1;     // equal beam groups per bar

    // Beams of the bar, per voice.
    std::array<int, beam_voices + 1> nbeams{};
    std::array<std::array<int, beams_per_bar + 1>, beam_voices + 1> beamfirst{};
    std::array<std::array<int, beams_per_bar + 1>, beam_voices + 1> beamlast{};
    std::array<std::array<char, beams_per_bar + 1>, beam_voices + 1> beamdir{};
    std::array<std::array<int, beam_notes + 1>, beam_voices + 1> beammult{};

    // Slots of each group 1 .. beamgroups already taken by forced beams of the
    // voice being grouped (sized with the groups, so any meter fits).
    std::vector<std::uint64_t> forcedmask;

    // Forced beam the grid builder opened for an xtuplet, per voice (0 = none).
    std::array<int, beam_voices + 1> xtbeam{};
    std::array<int, beam_voices + 1> xtbeamstart{};  // block time where it opened

    // Geometry of the beam each voice is writing (a beam may run over several
    // note groups while other voices start and end theirs).
    std::array<BeamGeometry, beam_voices + 1> geo{};
    std::array<bool, beam_voices + 1> bracketed{};  // the beam is an xtuplet under a bracket
    int beamstate = 0;      // 0 normal, 1 first note a rest, 2 start moved past a rest, 4 one-note xtuplet, 5 rests only
    std::array<bool, beam_voices + 1> farside{};  // a forced beam's last note lies beyond the beam
    char saveddigit = '1';  // voice digit of a beam that ended with "j" (shared: a beam may
                            // continue in another voice)
    // Set by bar engraving just before the beam-end writer of a one-note beam;
    // that writer takes it over for the voice.
    bool joined = false;
    // Per voice: its beam continues one that ended with "j", from the beam's
    // first note to its last (other voices' notes in between keep their own digit).
    std::array<bool, beam_voices + 1> joinedvoice{};

    // Levels for the ornaments of the current beam's notes (read by the ornament writer).
    std::array<std::array<int, ornlevels_max + 1>, beam_voices + 1> ornlevel{};
    std::array<int, beam_voices + 1> nornlevel{};  // entries filled
    std::array<int, beam_voices + 1> ornlevk{};    // next entry to use
};

}  // namespace korb
