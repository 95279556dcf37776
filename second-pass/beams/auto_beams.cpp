// Automatic beams: the bar's eighths and shorter matched against the meter's beat patterns.
#include <algorithm>
#include <array>
#include <cstdint>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/beams/beam_patterns.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// A note as automatic beaming sees it; an xtuplet is one unit (its last note),
// and two 64ths make one unit.
struct Unit {
    int dur;
    int start;
    int note;
    bool beamable;
};

// Only units 1 .. count are ever read, so the table is left uninitialised:
// clearing it for every voice of every bar costs more than the beaming itself.
struct Units {
    std::array<Unit, beam_notes + 1> u;
    int count = 0;
};

// The bar's notes of the voice as units. Times are the sums of the durations
// before a note, which is where the grid puts it (xtuplet members add nothing).
void make_units(const KorbState& st, int ivx, std::array<int, beam_notes + 2>& time, Units& units) {
    const NoteRecords& nr = st.notes;
    const int nlast = std::min(st.grid.nlast[ivx], beam_notes);
    time[1] = 0;
    for (int ip = 1; ip <= nlast; ++ip) time[ip + 1] = time[ip] + nr.notedur[ivx][ip];

    units.count = 0;
    for (int ip = 1; ip <= nlast; ++ip) {
        const int dur = nr.notedur[ivx][ip];
        if (dur == 0) continue;
        if (dur == 1 && time[ip] % 2 != 0) {
            // A 64th on an odd time belongs to the unit before it.
            if (units.count > 0) units.u[units.count].dur += 1;
            continue;
        }
        Unit& unit = units.u[++units.count];
        unit = {dur, time[ip], ip,
                dur < 16 && !has(nr.nflag3[ivx][ip], nflag3::rest) && !has(nr.nflag2[ivx][ip], nflag2::unbeamed)};
        if (dur == 1 && ip < nlast) {
            ++ip;
            unit.dur = 1 + nr.notedur[ivx][ip];
        }
    }
}

constexpr std::uint64_t bit(int s) { return std::uint64_t{1} << s; }

// Slots of one group that beamable units occupy. The note tables are read
// only at slots their masks mark, so they are left uninitialised.
struct GroupMasks {
    std::uint64_t start = 0;   // a unit starts at the slot
    std::uint64_t end = 0;     // a unit's last slot
    std::uint64_t cover = 0;   // slots covered by units
    std::uint64_t ended = 0;   // slots where atend was written, whatever `end` later drops
    std::array<int, beam_slots> atstart;   // note of the unit starting at a slot (where `start`)
    std::array<int, beam_slots> atend;     // note of the unit ending at a slot (where `ended`)

    // The note of the unit ending at slot t, or 0 when none does.
    int note_ending_at(int t) const { return (ended & bit(t)) != 0 ? atend[t] : 0; }
};

std::uint64_t slot_run(int first, int last) {
    std::uint64_t mask = 0;
    for (int s = first; s <= last; ++s) mask |= bit(s);
    return mask;
}

bool has_beamable_neighbour(const Units& units, int u) {
    return (u > 1 && units.u[u - 1].beamable) || (u < units.count && units.u[u + 1].beamable);
}

// Fills the masks of the group [gstart, gend) from unit `cursor` on, moving the
// cursor to the first unit that reaches past the group. False when a unit falls
// outside the slot tables, which ends automatic beaming of the voice for the bar.
bool fill_group(const Units& units, int& cursor, int gstart, int gend, GroupMasks& g) {
    int u = cursor;
    for (; u <= units.count; ++u) {
        const Unit& unit = units.u[u];
        const int e = unit.start + unit.dur - 2;
        if (e >= gend) break;
        if (!unit.beamable || !has_beamable_neighbour(units, u)) continue;
        const int s = (unit.start - gstart) / 2;
        const int t = (e - gstart) / 2;
        if (std::max(s, t) > beam_slots - 1 || u > beam_units_max || std::min(s, t) < 0) return false;
        g.start |= bit(s);
        g.end |= bit(t);
        g.cover |= slot_run(s, t);
        g.atstart[s] = unit.note;
        g.atend[t] = unit.note;
        g.ended |= bit(t);
    }
    cursor = u;
    return true;
}

// Where a beam over an eighths-only pattern ends: its last slot, or 0 when the pattern is not used.
int eighths_pattern_end(const NoteRecords& nr, int ivx, int nlast, const BeamPattern& p, int a, int b) {
    if (b < a) {
        kor::console().line("Problem in findbeam, please call Dr. Vell");
        return 0;
    }
    bool all_eighths = true;
    for (int ip = a; ip <= b; ++ip) all_eighths = all_eighths && nr.notedur[ivx][ip] == 8;
    if (all_eighths) return p.last;
    if (p.last - p.first != 15) return 0;
    // Sixteen slots of mixed values: beam the first quarter when its notes fill it exactly.
    int sum = 0;
    for (int ip = a; ip <= nlast && sum < 16; ++ip) sum += nr.notedur[ivx][ip];
    if (sum < 16) {
        kor::console().line("Problem in findbeam, please call Dr. Vell");
        return 0;
    }
    return sum == 16 ? p.first + 7 : 0;
}

// Matches the group's slots against the patterns and records each beam found.
void beam_group(KorbState& st, int iv, int ivx, GroupMasks& g, const std::array<int, beam_notes + 2>& time) {
    const NoteRecords& nr = st.notes;
    const int nlast = std::min(st.grid.nlast[ivx], beam_notes);
    for (const BeamPattern& p : beam_patterns(st.beams.beamkind)) {
        if ((p.mask & g.cover) != p.mask) continue;
        if ((g.start & bit(p.first)) == 0 || (g.end & bit(p.last)) == 0) continue;
        const int a = g.atstart[p.first];
        const int b = g.atend[p.last];
        if (a == b) continue;
        const int lastslot = p.eighths ? eighths_pattern_end(nr, ivx, nlast, p, a, b) : p.last;
        if (lastslot == 0 || g.note_ending_at(lastslot) == 0) continue;
        int last = g.note_ending_at(lastslot);
        // The second half of a paired 64th ends the beam with its partner.
        if ((time[last] + nr.notedur[ivx][last]) % 2 != 0 && last < nlast) ++last;
        const int ib = st.beams.nbeams[ivx] + 1;
        st.beams.nbeams[ivx] = ib;
        record_beam(st, iv, ivx, ib, a, last, 0);
        const std::uint64_t taken = slot_run(p.first, lastslot);
        g.cover &= ~taken;
        if (g.cover == 0) return;
        g.start &= ~taken;
        g.end &= ~taken;
    }
}

}  // namespace

void find_auto_beams(KorbState& st, int iv, int ivx) {
    std::array<int, beam_notes + 2> time;   // make_units sets every entry that is read
    Units units;
    make_units(st, ivx, time, units);
    const BeamTables& bt = st.beams;
    const int glen = st.score.lenbar / bt.beamgroups;
    int cursor = 1;
    for (int j = 1; j <= bt.beamgroups; ++j) {
        const int gend = glen * j;
        const int gstart = gend - glen;
        GroupMasks g;
        if (!fill_group(units, cursor, gstart, gend, g)) return;
        if (g.cover == 0) continue;
        const std::uint64_t forced = j < static_cast<int>(bt.forcedmask.size()) ? bt.forcedmask[j] : 0;
        g.cover &= ~forced;
        g.start &= ~forced;
        g.end &= ~forced;
        beam_group(st, iv, ivx, g, time);
    }
}

}  // namespace korb
