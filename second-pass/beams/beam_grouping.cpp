// Which notes of a bar share a beam: forced beams first, then automatic ones.
#include "second-pass/beams/beam_grouping.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/notation/binary_log.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// Where forced beam k of the voice begins and ends among the bar's notes.
struct NotePair {
    // Notes are numbered from 1, so a first of 0 means that no pair of notes fits the times.
    int first = 0;
    int last = 0;
};

// Times count from the start of the bar. Durations are summed until a note starts at t0, then
// onward until one ends at t1. Xtuplet members hold 0, so with durations 8, 0, 0, 8, 16 the times
// 8 and 16 give notes 2 to 4.
NotePair find_forced_notes(const KorbState& st, int ivx, int t0, int t1) {
    const NoteRecords& nr = st.notes;
    const int nlast = st.grid.nlast[ivx];
    int time = 0;
    for (int ip = 1; ip <= nlast; ++ip) {
        if (time == t0) {
            int time2 = time;
            for (int ip2 = ip; ip2 <= nlast; ++ip2) {
                if (time2 + nr.notedur[ivx][ip2] == t1) return {ip, ip2};
                time2 += nr.notedur[ivx][ip2];
            }
        }
        time += nr.notedur[ivx][ip];
    }
    return {};
}

// Marks the slots of a forced beam in every group it touches.
void mark_forced_slots(BeamTables& bt, int glen, int t0, int t1) {
    // A slot is two time units, and groups count their slots from 0. With glen 32, a beam from 24
    // to 40 has bar slots 12 to 19, which become 12 to 15 of group 1 and 0 to 3 of group 2.
    const int slots = glen / 2;
    const int s0 = t0 / 2;
    const int s1 = (t1 - 2) / 2;
    for (int j = 1; j <= bt.beamgroups; ++j) {
        const int a = std::max(s0 - slots * (j - 1), 0);
        const int b = std::min({s1 - slots * (j - 1), slots * j - 1, 63});
        for (int s = a; s <= b; ++s) bt.forcedmask[j] |= std::uint64_t{1} << s;
    }
}

// The forced beams that start in this bar, consumed from the front of the voice's list.
void forced_beams(KorbState& st, int iv, int ivx, const BarTimes& bar) {
    NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    const int glen = st.score.lenbar / bt.beamgroups;
    int k = 1;
    // This relies on the list being in order of start time, since the first beam at or past the
    // bar's end stops the loop.
    for (; k <= nr.nfbeam[ivx] && nr.fbeamstart[ivx][k] < bar.end; ++k) {
        const int ib = bt.nbeams[ivx] + 1;
        const int t0 = nr.fbeamstart[ivx][k] - bar.start;
        const int t1 = nr.fbeamend[ivx][k] - bar.start;
        const NotePair pair = find_forced_notes(st, ivx, t0, t1);
        // Both ends must fall on note boundaries of this bar; a beam that runs over the barline
        // finds no pair.
        if (pair.first == 0) kor::plain_stop("Timing problem w/ fixed beams");
        bt.nbeams[ivx] = ib;
        record_beam(st, iv, ivx, ib, pair.first, pair.last, k);
        mark_forced_slots(bt, glen, t0, t1);
    }
    // The beams left over move to the front, so the next bar again reads from 1. This must wait
    // until the loop is done, because record_beam looks up the direction by k.
    const int used = k - 1;
    for (int m = used + 1; m <= nr.nfbeam[ivx]; ++m) {
        nr.fbeamstart[ivx][m - used] = nr.fbeamstart[ivx][m];
        nr.fbeamend[ivx][m - used] = nr.fbeamend[ivx][m];
        nr.fbeamdir[ivx][m - used] = nr.fbeamdir[ivx][m];
    }
    nr.nfbeam[ivx] -= used;
}

// Beam lines of the notes p .. q; an xtuplet's notes share the lines its size gives.
void set_beam_lines(KorbState& st, int ivx, int p, int q) {
    const NoteRecords& nr = st.notes;
    auto& mult = st.beams.beammult[ivx];
    bool inxt = false;
    int xtfirst = 0;
    for (int ip = p; ip <= q; ++ip) {
        const int flags = nr.nflag2[ivx][ip];
        const int dur = nr.notedur[ivx][ip];
        if (has(flags, nflag2::beam_multiplicity_given)) {
            mult[ip] = get(flags, nflag2::beam_multiplicity);
        } else if (!inxt) {
            if (dur <= 0) {
                inxt = true;
                xtfirst = ip;
                mult[ip] = 0;
            } else {
                // An eighth (8) gives 4 - 3 = 1 line, a sixteenth (4) gives 2.
                mult[ip] = 4 - binary_log(dur);
            }
        } else if (dur > 0) {
            const float n = static_cast<float>(ip - xtfirst + 1);
            // Three notes in the time of 16 give about 11.94, cut to 11, less 10 is 1 line. The
            // extra 10 keeps the value positive in ordinary cases, so that the cast rounds down:
            // over 64 the result is -1, not 0.
            const float lines =
                (0.952f * std::log(n) - std::log(static_cast<float>(dur) / 2.0f)) / 0.69315f + 13.429f;
            for (int i = xtfirst; i <= ip; ++i) mult[i] = static_cast<int>(lines) - 10;
            inxt = false;
        } else {
            mult[ip] = 0;
        }
    }
}

// Stems of a beam: the brackets' letter, else the voice on a two-voice staff, else the mean pitch.
char beam_direction(const KorbState& st, int iv, int ivx, int p, int q, int k) {
    const NoteRecords& nr = st.notes;
    // An 'x' means that no direction was given, and the choice falls through to the rules below.
    if (k > 0 && nr.fbeamdir[ivx][k] != 'x') return nr.fbeamdir[ivx][k];
    if (nr.nvmx[iv] == 2) return ivx <= st.score.nv ? 'l' : 'u';
    int rests = 0;
    int sum = 0;
    for (int ip = p; ip <= q; ++ip) {
        if (has(nr.nflag3[ivx][ip], nflag3::rest))
            ++rests;
        else
            sum += nr.pitchlev[ivx][ip];
    }
    const int mid = middle_line_level(st, iv, ivx, p);
    const int sounding = q - p - rests + 1;
    // A beam over rests alone has no pitch; it is taken as lying on the middle line.
    const float mean = sounding > 0 ? static_cast<float>(sum) / static_cast<float>(sounding)
                                    : static_cast<float>(mid);
    return direction_test(mean, mid, st.cmds.midlineflag);
}

}  // namespace

BarTimes bar_times(const KorbState& st, int ibar) {
    const ScoreState& sc = st.score;
    BarTimes bar;
    bar.end = ibar * sc.fullbarlen + sc.pickuplen;
    // With a pickup, bar 1 is the pickup itself: for a full bar of 64 and a pickup of 16, bar 1
    // ends at 16 and bar 2 at 80.
    if (sc.pickuplen != 0) bar.end -= sc.fullbarlen;
    bar.start = bar.end - sc.lenbar;
    return bar;
}

void record_beam(KorbState& st, int iv, int ivx, int ib, int p, int q, int k) {
    BeamTables& bt = st.beams;
    if (ib < 1 || ib > beams_per_bar)
        kor::error_stop("Too many beams in voice " + number_text(ivx) + " of one bar");
    auto& first = bt.beamfirst[ivx];
    auto& last = bt.beamlast[ivx];
    auto& dir = bt.beamdir[ivx];
    int place = ib;
    // Beams do not arrive in note order: an automatic beam may start before a forced one already
    // stored. Later beams shift up one place, so entries 1 to ib - 1 must already be filled and
    // sorted.
    while (place > 1 && first[place - 1] >= p) {
        first[place] = first[place - 1];
        last[place] = last[place - 1];
        dir[place] = dir[place - 1];
        --place;
    }
    first[place] = p;
    last[place] = q;
    set_beam_lines(st, ivx, p, q);
    dir[place] = beam_direction(st, iv, ivx, p, q, k);
}

void group_beams(KorbState& st, int ibar) {
    const BarTimes bar = bar_times(st, ibar);
    for (int iv = 1; iv <= st.score.nv; ++iv) {
        for (int kv = 1; kv <= st.notes.nvmx[iv]; ++kv) {
            const int ivx = st.notes.ivmx[iv][kv];
            st.beams.nbeams[ivx] = 0;
            // The masks are shared by all voices and so are cleared for each; the extra entry is
            // there because groups count from 1.
            st.beams.forcedmask.assign(static_cast<std::size_t>(st.beams.beamgroups) + 1, 0);
            // Forced beams go first, as find_auto_beams leaves out the slots they mark.
            forced_beams(st, iv, ivx, bar);
            find_auto_beams(st, iv, ivx);
        }
    }
}

}  // namespace korb
