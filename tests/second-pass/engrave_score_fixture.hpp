// A small score filled by hand: staves, voices and the note records of one bar,
// as the note reader would leave them, for the bar-engraving tests.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/engrave/engrave_bar.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb::testing {

// One note or rest: pitch level (or rest position code) and duration.
struct Note {
    int lev;
    int dur;
    bool rest = false;
};
inline Note rest(int dur, int code = 0) { return {code, dur, true}; }

class BarScore {
public:
    // Instruments by their staff counts; every staff in treble clef; 4/4.
    explicit BarScore(std::initializer_list<int> staves) : st_(std::make_unique<KorbState>()) {
        ScoreState& sc = st_->score;
        sc.noinst = 0;
        sc.nv = 0;
        for (int n : staves) {
            sc.nstaves[++sc.noinst] = n;
            for (int k = 1; k <= n; ++k) sc.staffsep[++sc.nv] = k == n ? '&' : '|';
        }
        sc.lenbar = sc.fullbarlen = 64;
        sc.slopefac = 0.5f;   // a system start always sets it (never 0): beams divide by it
        for (int iv = 1; iv <= sc.nv; ++iv) {
            sc.cleflet[iv] = 't';
            st_->notes.nvmx[iv] = 1;
            st_->notes.ivmx[iv][1] = iv;
            st_->notes.clefpos[iv][0] = 35;
        }
        st_->notes.blockbar = 1;
    }

    KorbState& st() { return *st_; }
    NoteRecords& notes() { return st_->notes; }

    // The notes of staff iv's first voice, or of its second voice when the
    // first is already there; returns the voice number.
    int voice(int iv, std::vector<Note> notes) {
        NoteRecords& n = st_->notes;
        int ivx = iv;
        if (filled_[iv]) {
            ivx = st_->score.nv + ++seconds_;
            n.nvmx[iv] = 2;
            n.ivmx[iv][2] = ivx;
        }
        filled_[iv] = true;
        int ip = 0;
        for (const Note& note : notes) {
            ++ip;
            n.pitchlev[ivx][ip] = note.lev;
            n.notedur[ivx][ip] = note.dur;
            if (note.rest) n.nflag3[ivx][ip] = kor::ibset(n.nflag3[ivx][ip], 0);
        }
        n.nn[ivx] = ip;
        n.barend[ivx][1] = ip;
        return ivx;
    }

    void grid() { build_bar_grid(*st_, 1); }

    // Grid, beams and engraving of the bar; the TeX lines written.
    std::vector<std::string> engrave() {
        build_bar_grid(*st_, 1);
        group_beams(*st_, 1);
        engrave_bar(*st_, 1, true);
        return st_->out.mainlines;
    }

private:
    std::unique_ptr<KorbState> st_;
    bool filled_[8] = {};
    int seconds_ = 0;
};

inline void setbit(int& word, int bit) { word = kor::ibset(word, bit); }

}  // namespace korb::testing
