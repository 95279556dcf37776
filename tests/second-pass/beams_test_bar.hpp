// One bar of hand-filled note records for the beam tests: voices of notes with
// their pitch, duration and flags, a grid of one event per note, and a system
// whose columns are all one natural unit wide.
#pragma once

#include <memory>
#include <sstream>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/beams/beam_meter.hpp"
#include "second-pass/state/korb_state.hpp"

namespace beamtest {

constexpr int rest = -1000;   // pitch of a rest

struct Note {
    int pitch;   // level, or `rest`
    int dur;     // duration units; 0 for an xtuplet member
};

struct TestBar {
    std::unique_ptr<korb::KorbState> st = std::make_unique<korb::KorbState>();
    std::ostringstream console_out;
    std::istringstream console_in;
    kor::ConsoleRedirect redirect{console_in, console_out};

    // A meter n/d on staves with middle line 35 (treble).
    explicit TestBar(int n = 4, int d = 4, int staves = 1) {
        korb::ScoreState& sc = st->score;
        sc.nv = staves;
        int units = d == 2 ? 32 : d == 8 ? 8 : d == 4 ? 16 : 64 / d;
        sc.lenbar = sc.fullbarlen = n * units;
        sc.pickuplen = 0;
        sc.meternum = n;
        sc.meterden = d;
        korb::beams_from_meter(sc.meternum, d, st->beams);
        sc.slopefac = 2.0f;   // a slope number is the rise in levels per column
        sc.spacefac = 1.0f;
        sc.spacexp = 1.0f;    // every column one natural unit
        sc.ptsperunit = 10.0f;
        sc.headwidth = 6.0f;
        sc.isys = 1;
        for (int iv = 1; iv <= staves; ++iv) {
            st->notes.nvmx[iv] = 1;
            st->notes.ivmx[iv][1] = iv;
            st->notes.clefpos[iv][0] = 35;
        }
    }

    korb::NoteRecords& notes() { return st->notes; }
    korb::BeamTables& beams() { return st->beams; }

    // Fills voice ivx of staff iv with the notes and gives each an event of its own.
    void voice(int ivx, const std::vector<Note>& list, int iv = 1) {
        korb::NoteRecords& nr = st->notes;
        int ip = 0;
        for (const Note& n : list) {
            ++ip;
            nr.notedur[ivx][ip] = n.dur;
            nr.pitchlev[ivx][ip] = n.pitch == rest ? 0 : n.pitch;
            if (n.pitch == rest) nr.nflag3[ivx][ip] = kor::ibset(nr.nflag3[ivx][ip], 0);
        }
        st->grid.nlast[ivx] = ip;
        if (iv != ivx) {
            nr.nvmx[iv] = 2;
            nr.ivmx[iv][2] = ivx;
        }
        events_for(ivx);
    }

    // One event per note of the voice, in order (the voice alone in the bar).
    void events_for(int ivx) {
        korb::BarGrid& g = st->grid;
        g.nevent = 0;
        int time = 0;
        for (int ip = 1; ip <= g.nlast[ivx]; ++ip) {
            const int k = ++g.nevent;
            g.evvoice[k] = ivx;
            g.evnote[k] = ip;
            g.evtime[k] = time;
            st->notes.nflag1[ivx][ip] |= k;
            time += st->notes.notedur[ivx][ip];
        }
        for (int k = 1; k <= g.nevent; ++k) {
            const int next = k < g.nevent ? g.evtime[k + 1] : g.evtime[k] + st->notes.notedur[ivx][g.evnote[k]];
            g.evstep[k] = next - g.evtime[k];
        }
    }

    // A bracketed beam of the voice from block time start to end, direction dir.
    void forced(int ivx, int start, int end, char dir = 'x') {
        korb::NoteRecords& nr = st->notes;
        const int k = ++nr.nfbeam[ivx];
        nr.fbeamstart[ivx][k] = start;
        nr.fbeamend[ivx][k] = end;
        nr.fbeamdir[ivx][k] = dir;
    }

    void flag2(int ivx, int ip, int bit) { st->notes.nflag2[ivx][ip] = kor::ibset(st->notes.nflag2[ivx][ip], bit); }
    void flag3(int ivx, int ip, int bit) { st->notes.nflag3[ivx][ip] = kor::ibset(st->notes.nflag3[ivx][ip], bit); }

    // Beam ib of voice ivx set by hand: notes p .. q, stems dir, lines per note.
    void beam(int ivx, int ib, int p, int q, char dir, const std::vector<int>& mult) {
        korb::BeamTables& bt = st->beams;
        bt.nbeams[ivx] = std::max(bt.nbeams[ivx], ib);
        bt.beamfirst[ivx][ib] = p;
        bt.beamlast[ivx][ib] = q;
        bt.beamdir[ivx][ib] = dir;
        for (int i = 0; i < static_cast<int>(mult.size()); ++i) bt.beammult[ivx][p + i] = mult[i];
    }
};

}  // namespace beamtest
