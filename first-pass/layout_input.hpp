// What the layout needs from the whole input: bar measurements, breaks, page size, factors.
// Filled while the blocks are read; `layout` cuts systems and pages from it at the end.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "first-pass/spilled_list.hpp"

namespace kora {

// One pair of a bar's step list: a time step of length d occurs count times.
struct StepPair {
    float d = 0.0f;   // step length in duration units (a real: xtuplet steps are fractions)
    int count = 0;
};

// What the layout keeps for one bar.
struct BarLayout {
    float width = 0.0f;        // natural width W in square-root units
    int classmask = 0;         // bit c set when a step of duration class c occurs
    std::int64_t firststep = 0;   // the bar's run of pairs in LayoutInput::step() (0-based)
    int nsteps = 0;            // length of that run
    float minspace = -1.0f;    // the "W." minimum spacing of this bar, -1.0 when not given
    float extrapts = 0.0f;     // extra fixed space in points from "X"
    bool meterchange = false;  // a meter change starts at this bar
};

// A forced line break: system `system` begins at bar `bar`.
struct LineBreak {
    int bar = 1;
    int system = 1;
};

// A forced page break: page `page` begins with system `system`.
struct PageBreak {
    int page = 1;
    int system = 1;
};

// A movement break: system `system` starts a movement indented by `indent` of the line.
struct MovementBreak {
    int system = 0;
    float indent = 0.0f;
};

// A key change: the new key `key` (sharps, negative for flats) from bar `bar`.
// At a bar line, `bar` is the bar before the change; in mid-bar it is the bar
// holding the change (`midbar` set).
struct KeyChange {
    int bar = 0;
    int key = 0;
    bool midbar = false;
};

// Title-word bits: "Ti" adds 1, "Tt" 2, "Tc" 4.
constexpr int title_i = 1, title_t = 2, title_c = 4;

struct LayoutInput {
    int nbars = 0;   // bars measured so far (the last `ibarcnt` measured)

    // Break lists, in the order they were given. Entry 0 of the line and page
    // break lists is (1, 1); the layout adds the end entries itself.
    std::vector<LineBreak> linebreaks = {LineBreak{1, 1}};
    std::vector<PageBreak> pagebreaks = {PageBreak{1, 1}};
    std::vector<MovementBreak> movements;   // the first movement break is movements[0]

    // Every key change after the start, in order ("K+0..."). The key at the
    // start is HeaderValues::key_at_start (a transposition replaces it).
    std::vector<KeyChange> keychanges;

    // Page geometry in points ("w", "l", "h" in the first block).
    float linewidth = 524.0f;
    float pageheight = 740.0f;

    // Titles and header lines: the title word (bits title_i, title_t, title_c)
    // and whether any "h" symbol was given.
    int titleword = 0;
    bool headerline = false;

    // "A" options: the bar-line factor a, the first-page staff-spacing factor
    // (-1.0 = not given) and the all-pages staff-spacing factor.
    float barfac = 1.0f;
    float firstpagefac = -1.0f;
    float allpagesfac = 1.0f;

    // A bar not yet measured (ibar above nbars), created with its defaults
    // when new: "W." and "X" write to the bar being read, which lies ahead of
    // the bars measured. An index below 1, or of a bar already measured (its
    // record is final), stops the run with a clear message.
    BarLayout& bar_at(int ibar);
    // Bar ibar (1 and up): measured, or ahead with what was written to it.
    BarLayout bar(int ibar) const;
    // Pair i of the step lists of all bars, bar after bar.
    StepPair step(std::int64_t i) const { return steps_[i]; }
    std::vector<StepPair> steps_of(int ibar) const;

    // Bar nbars + 1 is measured: its width, class mask and step pairs go with
    // what was written to it ahead into its final record.
    void add_measured(float width, int classmask, const std::vector<StepPair>& pairs);

private:
    // Measured bars (ibarcnt 1 at 0) and their steps live in scratch files.
    SpilledList<BarLayout> measured_;
    SpilledList<StepPair> steps_;
    std::map<int, BarLayout> ahead_;   // bars not yet measured, by ibarcnt
};

}  // namespace kora
