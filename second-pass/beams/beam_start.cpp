// The start of a beam: "\ib..." with its level and slope, and what the beam
// leaves for the figures and ornaments of its notes.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/bits.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/beams/beam_geometry.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/beams/beam_writers.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notes/single_note.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

constexpr float stemheight = 6.0f;   // levels from a note to its beam
constexpr float dropgap = 1.2f;      // levels per additional beam line, for figures and ornaments

// Ornaments that sit on the beam side: all but the parentheses and the segno.
constexpr kor::Flags beam_ornaments =
    kor::Flags(ornword::marks) - ornword::open_paren - ornword::segno - ornword::close_paren;

// A beam whose first note is a rest: the rest is written alone, as the value
// its beam lines give, and the beam starts at the next note.
std::string leading_rest(KorbState& st, int iv, int ivx, int ib, int f) {
    NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    const int m = bt.beammult[ivx][f];
    nr.notedur[ivx][f] = 1 << std::clamp(4 - m, 0, 7);
    write_single_note(st, iv, ivx, f);
    nr.notedur[ivx][f] = 0;
    if (f == bt.beamlast[ivx][ib]) {
        // Only rests under the beam: they are all written, and no beam is drawn.
        bt.beamstate = 5;
        return st.out.itemtext;
    }
    const int next = std::min(f + 1, beam_notes);
    bt.beamfirst[ivx][ib] = next;
    if (!has(nr.nflag3[ivx][next], nflag3::rest))
        bt.beamstate = 2;
    else
        set(nr.nflag2[ivx][next], nflag2::xtuplet_number_hidden);
    return st.out.itemtext;
}

// The slope number as it follows the level: one digit, or "{-d}" going down.
std::string slope_text(int slope) {
    slope = std::clamp(slope, -9, 9);
    return slope >= 0 ? kor::iw(slope, 1) : "{" + kor::iw(slope, 2) + "}";
}

// The figures under staff 1 must clear the beam's notes and lines.
void raise_figure_drop(KorbState& st, int ivx, int ib, int m) {
    ScoreState& sc = st.score;
    const BeamGeometry& geo = st.beams.geo[ivx];
    const bool up = st.beams.beamdir[ivx][ib] == 'u';
    const float g = static_cast<float>(m - 1) * dropgap;
    float ymin = 100.0f;
    for (int i = 1; i <= geo.nx; ++i) {
        const int ip = geo.xnote[i];
        if (st.notes.hasfig[ip] == 0) continue;
        const float y = up ? static_cast<float>(st.notes.pitchlev[ivx][ip])
                           : geo.xpos[i] * static_cast<float>(geo.beamslope) / sc.slopefac +
                                 static_cast<float>(geo.beamlev) - stemheight - g;
        ymin = std::min(ymin, y);
    }
    const int first = st.beams.beamfirst[ivx][ib];
    const int drop = static_cast<int>(static_cast<float>(middle_line_level(st, 1, ivx, first)) - ymin + 1.01f);
    const std::size_t entry = static_cast<std::size_t>(sc.isys + 1);
    if (sc.figdrop.size() <= entry) sc.figdrop.resize(entry + 1, 4);
    sc.figdrop[entry] = std::max(sc.figdrop[entry], drop);
}

// The ornament word that carries note ip's ornaments: its own, or a chord note's (0 when none).
int* ornament_carrier(KorbState& st, int ivx, int ip) {
    NoteRecords& nr = st.notes;
    if (has_any(nr.ornword[ivx][ip], beam_ornaments)) return &nr.ornword[ivx][ip];
    if (!has(nr.nflag1[ivx][ip], nflag1::has_chord_notes)) return nullptr;
    const int note = ip + st.grid.noteoffset[ivx];   // chord records count from the block start
    for (int k = 1; k <= nr.nchord; ++k) {
        const int rec = nr.chordrec[k];
        if (get(rec, chordrec::main_note) == note && get(rec, chordrec::voice) == ivx &&
            has_any(nr.chordorn[k], beam_ornaments))
            return &nr.chordorn[k];
    }
    return nullptr;
}

// Levels for the ornaments of the beam's notes, just beyond the beam.
void ornament_levels(KorbState& st, int iv, int ivx, int ib, int m) {
    BeamTables& bt = st.beams;
    const BeamGeometry& geo = bt.geo[ivx];
    const bool up = bt.beamdir[ivx][ib] == 'u';
    const float lines = static_cast<float>(m - 1) * dropgap;
    bool refilled = false;
    for (int i = 1; i <= geo.nx; ++i) {
        const int ip = geo.xnote[i];
        int* word = ornament_carrier(st, ivx, ip);
        if (word == nullptr) continue;
        if (!refilled) {
            bt.nornlevel[ivx] = 0;
            bt.ornlevk[ivx] = 1;
            refilled = true;
        }
        const float along = geo.xpos[i] * static_cast<float>(geo.beamslope) / st.score.slopefac;
        const int mid = middle_line_level(st, iv, ivx, ip);
        int level = 0;
        if (up)
            level = std::max(kor::nearest(along + lines + static_cast<float>(geo.beamlev) + stemheight - 1.0f + 3.0f),
                             mid + 5);
        else
            level = std::min(kor::nearest(along - lines + static_cast<float>(geo.beamlev) - stemheight + 1.0f - 3.0f),
                             mid - 5);
        if (bt.nornlevel[ivx] < ornlevels_max) bt.ornlevel[ivx][++bt.nornlevel[ivx]] = level;
        set(*word, ornword::level_from_beam);
    }
}

}  // namespace

std::string write_beam_start(KorbState& st, int iv, int ivx, int ib) {
    NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    bt.bracketed[ivx] = false;
    if (bt.beamstate == 0) beam_geometry(st, iv, ivx, ib);
    std::string text;
    int f = bt.beamfirst[ivx][ib];
    if (st.space.xtvoice[ivx] && bt.beamstate != 2 && write_xtuplet_mark(st, iv, ivx, ib, f, true, text))
        return text;
    if (bt.beamstate == 1) return text + leading_rest(st, iv, ivx, ib, f);
    if (st.space.xtvoice[ivx] && bt.beamfirst[ivx][ib] == bt.beamlast[ivx][ib]) {
        bt.beamstate = 4;
        return text;
    }

    // The user's height and slope adjustments and extra lines, given with "[".
    BeamGeometry& geo = bt.geo[ivx];
    const int first = get(nr.nflag1[ivx][f], nflag1::beam_height);
    const int second = get(nr.nflag1[ivx][f], nflag1::beam_slope);
    if (first != 0) geo.beamlev += first - 30;
    if (second != 0) geo.beamslope += second - 30;
    const int extra = get(nr.nflag2[ivx][f], nflag2::beam_extra_lines);

    // Under brackets, notes far from the beam shift the beam's start sideways.
    const char dir = bt.beamdir[ivx][ib];
    const int lev = nr.pitchlev[ivx][f];
    bool offset = false;
    bt.farside[ivx] = false;
    if (has(nr.nflag1[ivx][f], nflag1::under_forced_beam)) {
        if (dir == 'u' && lev > geo.beamlev + 6) {
            text += "\\loff{";
            offset = true;
        } else if (dir == 'l' && lev < geo.beamlev - 6) {
            text += "\\roff{";
            offset = true;
        }
        const float end = geo.xpos[geo.nx] * static_cast<float>(geo.beamslope) / st.score.slopefac;
        const float lastlev = static_cast<float>(nr.pitchlev[ivx][bt.beamlast[ivx][ib]]);
        bt.farside[ivx] = dir == 'u' ? lastlev > static_cast<float>(geo.beamlev + 6) + end
                                     : lastlev < static_cast<float>(geo.beamlev - 6) + end;
    }

    const int m = bt.beammult[ivx][f];
    const char digit = voice_digit(ivx);
    text += "\\i";
    text.append(static_cast<std::size_t>(std::max(m + extra, 0)), 'b');
    text += dir;
    text += digit;
    if (bt.beamstate == 2)
        geo.beamlev = static_cast<int>(static_cast<float>(geo.beamslope) * geo.xpos[1] / st.score.slopefac +
                                       static_cast<float>(geo.beamlev) + 0.5f);
    append_pitch(text, geo.beamlev, middle_line_level(st, iv, ivx, f), st.bar.octave, false);
    text += slope_text(geo.beamslope);
    for (int k = m + extra; k >= m + 1; --k) text += beam_line('t', k, dir, digit);
    if (offset) text += "}";

    if (st.score.figures && ivx == 1) raise_figure_drop(st, ivx, ib, m);
    ornament_levels(st, iv, ivx, ib, m);
    if (bt.beamstate == 2) bt.beamstate = 0;
    return text;
}

}  // namespace korb
