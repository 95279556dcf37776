// Where a beam lies and how steep it is.
#include "second-pass/beams/beam_geometry.hpp"

#include "common/numbers.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

constexpr float stemheight = 6.0f;    // normal distance from a note to its beam, in levels
constexpr float minstemlen = 3.9f;    // shortest stem allowed
constexpr float maxrmsstem = 8.2f;    // longer stems on average call for a least-squares refit
constexpr float linegap = 1.1f;       // levels per additional beam line
constexpr float stafflimit = 7.0f;    // how far a beam may lie beyond the middle line
constexpr int slopelimit = 9;

int event_of(const KorbState& st, int ivx, int ip) { return get(st.notes.nflag1[ivx][ip], nflag1::event); }

int clamp_slope(int s) { return std::clamp(s, -slopelimit, slopelimit); }

// Added width of the asx skips placed at the notes of an event inside an xtuplet.
float asx_correction(const KorbState& st, int k) {
    float add = 0.0f;
    for (const auto& a : st.space.asx)
        if (a.note == st.grid.evnote[k] + 1 && a.voice == st.grid.evvoice[k])
            add += a.width / st.score.ptsperunit - a.natural;
    return add;
}

// The event of the note that closes the xtuplet whose member stands at event k.
int xtuplet_close_event(const KorbState& st, int ivx, int k) {
    for (int j = k + 1; j <= std::min(st.grid.nevent, 100); ++j)
        if (st.grid.evvoice[j] == ivx && st.notes.notedur[ivx][st.grid.evnote[j]] != 0) return j;
    kor::plain_stop("Trouble.  Call Dr. Vell!");
}

// The column step at event k: events of other voices at the same time have a
// step of 0, so the step is that of the last event at k's time.
int column_step(const BarGrid& grid, int k) {
    while (k < grid.nevent && grid.evstep[k] == 0) ++k;
    return grid.evstep[k];
}

// Walks the events from the beam's first note to its last, recording the sounding
// notes of the voice with their positions in natural units.
void walk_positions(KorbState& st, int ivx, int first, int last) {
    const NoteRecords& nr = st.notes;
    const BarGrid& grid = st.grid;
    BeamGeometry& geo = st.beams.geo[ivx];
    geo.restart();
    if (has(nr.nflag3[ivx][first], nflag3::rest)) st.beams.beamstate = 1;
    const float fac = st.space.notefac[ivx];
    float x = 0.0f;
    float d = 0.0f;
    bool xtwalk = false;
    const int k0 = event_of(st, ivx, first);
    const int k1 = event_of(st, ivx, last);
    for (int k = k0; k <= k1 && k <= grid.nevent; ++k) {
        const int ip = grid.evnote[k];
        const bool mine = grid.evvoice[k] == ivx;
        if (mine && !has(nr.nflag3[ivx][ip], nflag3::rest) && geo.nx < beam_notes) {
            ++geo.nx;
            geo.xpos[geo.nx] = x;
            geo.xnote[geo.nx] = ip;
            geo.sumx += x;
            geo.plev[geo.nx] = static_cast<float>(nr.pitchlev[ivx][ip]);
            geo.sump += geo.plev[geo.nx];
        }
        if (k == k1) break;   // the steps lead to the next event; the last has none
        bool xtends = false;
        const int lastdur = geo.nx > 0 ? nr.notedur[ivx][geo.xnote[geo.nx]] : 1;
        if (lastdur != 0 && !xtwalk) {
            d = column_width(st.score, static_cast<float>(grid.evstep[k])) * fac;
        } else if (xtwalk && mine && nr.notedur[ivx][ip] != 0) {
            geo.xtmid = (geo.xpos[geo.nx] - geo.xtmid) / 2.0f;
            xtends = true;
        } else if (lastdur == 0 && !xtwalk) {
            xtwalk = true;
            geo.xtmid = geo.xpos[geo.nx];
            const int kc = xtuplet_close_event(st, ivx, k);
            if (geo.nx <= 1) {
                d = column_width(st.score, static_cast<float>(column_step(grid, kc))) * fac;
            } else {
                const int notes = grid.evnote[kc] - geo.xnote[geo.nx] + 1;
                // Each note of the xtuplet takes its share of the value, as the spacing gives it.
                d = column_width(st.score,
                                 static_cast<float>(nr.notedur[ivx][grid.evnote[kc]]) / static_cast<float>(notes));
            }
        }
        if (grid.evstep[k] != 0 || xtwalk) {
            x += d;
            geo.laststep = d;
            if (xtwalk) x += asx_correction(st, k);
        }
        if (xtends) xtwalk = false;
    }
    if (geo.nx >= 1 && geo.xnote[geo.nx] > 1 && nr.notedur[ivx][geo.xnote[geo.nx] - 1] == 0)
        geo.xtmid = (geo.xpos[geo.nx] - geo.xtmid) / 2.0f;
}

// Slope number from the median pair slope, unless the beam is to be horizontal.
void find_slope(KorbState& st, int ivx, bool horizontal) {
    BeamGeometry& geo = st.beams.geo[ivx];
    geo.beamslope = 0;
    geo.medianslope = 0.0f;
    if (horizontal || geo.nx <= 1) return;
    geo.medianslope = median_pair_slope({&geo.xpos[1], static_cast<std::size_t>(geo.nx)},
                                        {&geo.plev[1], static_cast<std::size_t>(geo.nx)});
    geo.beamslope = clamp_slope(kor::nearest(geo.medianslope * st.score.slopefac * 0.5f));
}

// The level from the sums: the mean pitch less the slope's rise to the mean position.
int level_from_sums(const BeamGeometry& geo, float slopefac) {
    const float n = static_cast<float>(geo.nx);
    return static_cast<int>((geo.sump - static_cast<float>(geo.beamslope) / slopefac * geo.sumx) / n + 0.5f);
}

// Stem lengths at the beam's sounding notes, signed along the stems (g = +1 up).
struct Stems {
    float shortest = 0.0f;   // smallest g x s(i)
    float sumsq = 0.0f;      // sum of s(i) squared
    float sume = 0.0f;       // sum of the beam's edge levels e(i)
    float firstlen = 0.0f;   // g x s at the first and the last sounding note
    float lastlen = 0.0f;
};

Stems stems(const KorbState& st, int ivx, int first, float g, bool lineterms) {
    const BeamGeometry& geo = st.beams.geo[ivx];
    const auto& mult = st.beams.beammult[ivx];
    const float slopefac = st.score.slopefac;
    const float base = lineterms ? stemheight + static_cast<float>(mult[first] - 1) * linegap : stemheight;
    Stems s;
    for (int i = 1; i <= geo.nx; ++i) {
        float e = static_cast<float>(geo.beamlev) + g * base +
                  geo.xpos[i] * static_cast<float>(geo.beamslope) / slopefac;
        if (lineterms) e -= g * static_cast<float>(mult[geo.xnote[i]] - 1) * linegap;
        const float len = e - geo.plev[i];
        s.shortest = i == 1 ? g * len : std::min(s.shortest, g * len);
        s.sumsq += len * len;
        s.sume += e;
        if (i == 1) s.firstlen = g * len;
        s.lastlen = g * len;
    }
    return s;
}

// Moves the beam away from the notes by whole levels until the shortest stem is long enough.
int lengthen_short_stems(BeamGeometry& geo, float g, float shortest) {
    if (shortest >= minstemlen) return 0;
    const int old = geo.beamlev;
    geo.beamlev = kor::nearest(static_cast<float>(geo.beamlev) + g * (minstemlen - shortest));
    return geo.beamlev - old;
}

// Least-squares line through the notes, used when the median slope leaves stems too long.
void refit(KorbState& st, int ivx, int first, float g) {
    BeamGeometry& geo = st.beams.geo[ivx];
    const float n = static_cast<float>(geo.nx);
    float sxp = 0.0f;
    float sxx = 0.0f;
    for (int i = 1; i <= geo.nx; ++i) {
        sxp += geo.xpos[i] * geo.plev[i];
        sxx += geo.xpos[i] * geo.xpos[i];
    }
    const float denom = n * sxx - geo.sumx * geo.sumx;
    if (denom == 0.0f) return;
    const float slope = (n * sxp - geo.sumx * geo.sump) / denom;
    geo.beamslope = clamp_slope(kor::nearest(slope * st.score.slopefac * 0.5f));
    geo.beamlev = level_from_sums(geo, st.score.slopefac);
    lengthen_short_stems(geo, g, stems(st, ivx, first, g, false).shortest);
}

// Keeps both ends of the beam within reach of the middle line on the far side of the stems.
void staff_limit(KorbState& st, int iv, int ivx, int first, float g, bool horizontal) {
    BeamGeometry& geo = st.beams.geo[ivx];
    const float slopefac = st.score.slopefac;
    const float c = static_cast<float>(st.beams.beammult[ivx][first] - 1) * linegap;
    bool moved = false;
    const float mid1 = static_cast<float>(middle_line_level(st, iv, ivx, first));
    if (g * (static_cast<float>(geo.beamlev) - mid1) + c + stafflimit < 0.0f) {
        geo.beamlev = kor::nearest(mid1 - g * (c + stafflimit));
        moved = true;
    }
    const float xn = geo.xpos[geo.nx];
    float e = static_cast<float>(geo.beamlev) + static_cast<float>(geo.beamslope) / slopefac * xn;
    const float midn = static_cast<float>(middle_line_level(st, iv, ivx, geo.xnote[geo.nx]));
    if (g * (e - midn) + c < -stafflimit) {
        e = static_cast<float>(kor::nearest(midn - g * (c + stafflimit)));
        moved = true;
    }
    if (moved && !horizontal && xn != 0.0f)
        geo.beamslope = kor::nearest((e - static_cast<float>(geo.beamlev)) * slopefac / xn);
}

}  // namespace

void beam_geometry(KorbState& st, int iv, int ivx, int ib) {
    const int first = st.beams.beamfirst[ivx][ib];
    const int last = st.beams.beamlast[ivx][ib];
    walk_positions(st, ivx, first, last);
    BeamGeometry& geo = st.beams.geo[ivx];
    if (geo.nx == 0) {
        // Rests alone: the beam lies on the middle line.
        geo.beamlev = middle_line_level(st, iv, ivx, first);
        return;
    }
    const bool horizontal = has(st.notes.nflag2[ivx][first], nflag2::horizontal_beam);
    find_slope(st, ivx, horizontal);
    const float slopefac = st.score.slopefac;
    geo.beamlev = level_from_sums(geo, slopefac);
    const float g = st.beams.beamdir[ivx][ib] == 'u' ? 1.0f : -1.0f;

    Stems s = stems(st, ivx, first, g, true);
    const int shift = lengthen_short_stems(geo, g, s.shortest);
    if (!st.space.xtvoice[ivx]) {
        const float a = static_cast<float>(shift);
        const float sumsq = s.sumsq + a * (2.0f * (s.sume - geo.sump) + a);
        const float rms = std::sqrt(sumsq / static_cast<float>(geo.nx));
        const bool endshort = std::min(s.firstlen, s.lastlen) + g * a < maxrmsstem;
        if (rms > maxrmsstem && endshort && !horizontal) refit(st, ivx, first, g);
    }
    staff_limit(st, iv, ivx, first, g, horizontal);
}


float median_pair_slope(std::span<const float> x, std::span<const float> p) {
    // One list for the whole run: a beam's pairs fill it without a new allocation.
    thread_local std::vector<float> slopes;
    slopes.clear();
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const float dx = x[j] - x[i];
            if (dx == 0.0f) continue;   // notes at one place have no slope between them
            const float s = (p[j] - p[i]) / dx;
            const int copies = std::fabs(s) < 0.0001f ? 3 : 1;
            for (int c = 0; c < copies; ++c) slopes.push_back(s);
        }
    }
    const std::size_t m = slopes.size();
    if (m == 0) return 0.0f;
    std::sort(slopes.begin(), slopes.end());
    float s = slopes[m / 2];
    if (m % 2 == 0 && std::fabs(slopes[m / 2 - 1]) < std::fabs(s)) s = slopes[m / 2 - 1];
    return s;
}

}  // namespace korb
