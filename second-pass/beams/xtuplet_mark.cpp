// The number over an xtuplet and, for an xtuplet without beam lines, its bracket.
#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "common/bits.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/beams/beam_geometry.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// The level an xtuplet's note stands at; a rest is placed by its position code
// and the beam lines it would carry.
float note_level(const KorbState& st, int ivx, int ip, int mid, int d) {
    const NoteRecords& nr = st.notes;
    if (!has(nr.nflag3[ivx][ip], nflag3::rest)) return static_cast<float>(nr.pitchlev[ivx][ip]);
    const int k = st.beams.beammult[ivx][ip];
    int r = d * k;
    if (k <= 0)
        r = 2 * d;
    else if (k == 2)
        r = 2 * d - 1;
    else if (k == 4)
        r = 4 * d + 1;
    return static_cast<float>(mid + (nr.pitchlev[ivx][ip] + 20) % 100 - 20 + r);
}

// The number's digits: one below 10, else two between braces.
std::string count_text(int n) { return n < 10 ? kor::iw(n, 1) : "{" + kor::iw(n, 2) + "}"; }

// The bracket's slope number: one digit from 0 to 9, else between braces.
std::string bracket_slope_text(int b) {
    if (b >= 0 && b <= 9) return kor::iw(b, 1);
    return "{" + kor::iw(b, b <= -10 ? 3 : 2) + "}";
}

}  // namespace

std::string xtuplet_field(float v) {
    // An offset to the left has no room for the "0" before the point; it is written whole.
    if (v < 0.0f) return kor::fw(v, v > -9.995f ? 5 : 6, 2);
    if (v < 0.995f) return "0" + kor::fw(v, 3, 2);
    return kor::fw(v, v < 9.995f ? 4 : 5, 2);
}

bool write_xtuplet_mark(KorbState& st, int iv, int ivx, int ib, int f, bool atstart, std::string& text) {
    NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    const BeamGeometry& geo = bt.geo[ivx];
    const int n = st.space.xtn[ivx];
    const int m = bt.beammult[ivx][f];
    const int mid = middle_line_level(st, iv, ivx, f);

    // Which side: away from the stems, unless the notes sit near the middle line.
    const int d = bt.beamdir[ivx][ib] == 'u' ? -1 : 1;
    const int half = std::min(f + n / 2, beam_notes);
    float y = note_level(st, ivx, half, mid, d);
    if (n % 2 == 0 && half > 1) y = (note_level(st, ivx, half - 1, mid, d) + y) / 2.0f;
    int e = d;
    if (std::fabs(y - static_cast<float>(mid)) < 3.0f) e = -d;
    if (has(nr.nflag3[ivx][f], nflag3::xtuplet_flipped)) e = -e;
    const int flip = e != d ? e : 0;

    const bool suppressed = has(nr.nflag2[ivx][f], nflag2::xtuplet_number_hidden);
    if (suppressed && m > 0) return false;

    const float slopefac = st.score.slopefac;
    float x = geo.xtmid;
    int c = 0;
    if (flip != 0 && m > 0) {
        x -= static_cast<float>(d) * 0.5f * st.score.headwidth / st.score.ptsperunit;
        c = static_cast<int>(static_cast<float>(geo.beamlev) + static_cast<float>(geo.beamslope) / slopefac * x +
                             static_cast<float>((m + 8) * e));
        if (m >= 2) c += e;
    } else {
        c = kor::nearest(y + static_cast<float>(3 * d + 11 * flip) - 0.9f);
    }

    if (!suppressed) {
        const int f3 = nr.nflag3[ivx][f];
        if (has(f3, nflag3::xtuplet_level_shift_given)) c += get(f3, nflag3::xtuplet_level_shift) - 16;
        if (has(f3, nflag3::xtuplet_x_shift_given))
            x += (static_cast<float>(get(f3, nflag3::xtuplet_x_shift)) * 0.1f - 1.6f) * st.score.headwidth /
                 st.score.ptsperunit;
        text += "\\xnum{" + xtuplet_field(x) + "}" + pitch_text(c, mid, st.bar.octave) + count_text(n);
    }
    if (!atstart || m > 0) return false;

    // The bracket of an xtuplet without beam lines, sloping with the notes.
    float slope = geo.medianslope;
    if (st.score.isys == 1) slope /= 1.0f - st.score.curindent;
    const int b = kor::nearest(1.8f * slopefac * slope);
    int level = static_cast<int>(static_cast<float>(c) - x * slope);
    if (b == 0) level -= 1;
    if (e == 1) level += 4;
    const int events = get(nr.nflag1[ivx][bt.beamlast[ivx][ib]], nflag1::event) -
                       get(nr.nflag1[ivx][bt.beamfirst[ivx][ib]], nflag1::event);
    const float span = static_cast<float>(events) * geo.laststep;
    const float length = span != 0.0f ? static_cast<float>(n - 1) * geo.xpos[geo.nx] / span : 0.0f;
    text += std::string(e == 1 ? "\\ovbkt" : "\\unbkt") + note_pitch(level, mid, st.bar.octave) + "{" +
                       xtuplet_field(length) + "}" + bracket_slope_text(b);
    if (bt.beamstate == 1) {
        text += m == 0 ? "\\qp" : "\\hpause";
        bt.beamstate = 0;
    }
    bt.bracketed[ivx] = true;
    return true;
}

}  // namespace korb
