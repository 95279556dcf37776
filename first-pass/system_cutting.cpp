#include "first-pass/system_cutting.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/measure_bar.hpp"

namespace kora {
namespace {

// The widths and durations a system's spacing is worked out from.
struct SystemSpan {
    int first = 1, last = 1;   // its bars
    float indent = 0.0f;       // r: fraction of the line left free in front
    float natural = 0.0f;      // X: natural width of its bars
};

// The smallest and largest step of a system and the number of steps.
struct StepSummary {
    bool any = false;
    float dmin = 0.0f, dmax = 0.0f;
    int count = 0;
};

// How a system's notes share its width: a step of d units gets
// scale x sqrt(d / 2)^(1 - alpha) units; natural is the sum over its steps.
struct SpacingLaw {
    float alpha = 0.0f;
    float scale = 1.0f;
    float natural = 0.0f;
};

class Cutter {
public:
    Cutter(const LayoutInput& lay, const HeaderValues& hdr) : lay_(lay), hdr_(hdr) {
        breaks_ = lay.linebreaks;
        breaks_.push_back(LineBreak{lay.nbars + 1, hdr.nsyst + 1});
        sum_before_breaks();
        movement_.assign(hdr.nsyst + 2, -1.0f);
        for (const MovementBreak& m : lay.movements)
            if (m.system >= 1 && m.system <= hdr.nsyst) movement_[m.system] = std::max(m.indent, 0.0f);
        key_ = hdr.key_at_start;
    }

    kor::SystemRecord next_system(int k);

private:
    void sum_before_breaks();
    bool starts_movement(int k) const { return k > 1 && movement_[k] >= 0.0f; }
    float target_width(int k, float r);
    int last_bar(int k, int f, float target, float& cum_last) const;
    float fixed_space(int k, const SystemSpan& sys, float& bar_units);
    float min_space();
    StepSummary steps_of() const;
    float squeezed_width(float alpha, float scale) const;
    SpacingLaw spacing_law(int k, const SystemSpan& sys, float avail, float u, float req) const;

    const LayoutInput& lay_;
    const HeaderValues& hdr_;
    // Running sums of the natural widths in single precision, so that the
    // cut falls where the widths say: cum(b) = W(1) + ... + W(b), summed in
    // bar order.
    std::vector<LineBreak> breaks_;   // forced line breaks with the end entry
    std::vector<float> cum_before_break_;   // per entry of breaks_: cum(bar - 1)
    float cum_done_ = 0.0f;           // cum(lastbar_)
    std::size_t nextbreak_ = 1;
    std::vector<float> movement_;     // per system: indentation of a movement, -1 = none
    int key_ = 0;                     // key in force where the next system starts
    std::size_t nextkey_ = 0;
    float minspace_ = 0.3f;           // the last "W." value so far
    int lastbar_ = 0;                 // last bar of the systems cut so far
    std::vector<BarLayout> bars_;     // the bars of the system being cut, read once
};

// One pass over the widths for the sums the targets need: cum(bar - 1) of
// each forced break (of the last bar, or 0, when it lies outside the bars).
void Cutter::sum_before_breaks() {
    std::vector<std::pair<int, std::size_t>> wanted;   // (bar, entry of breaks_), by bar
    for (std::size_t i = 0; i < breaks_.size(); ++i)
        wanted.emplace_back(std::clamp(breaks_[i].bar - 1, 0, lay_.nbars), i);
    std::sort(wanted.begin(), wanted.end());
    cum_before_break_.assign(breaks_.size(), 0.0f);
    float cum = 0.0f;
    auto next = wanted.begin();
    for (int b = 0; b <= lay_.nbars; ++b) {
        if (b > 0) cum += lay_.bar(b).width;
        for (; next != wanted.end() && next->first == b; ++next) cum_before_break_[next->second] = cum;
    }
}

// The share of the width to the next forced break that falls to system k.
float Cutter::target_width(int k, float r) {
    while (breaks_[nextbreak_].system <= k && nextbreak_ + 1 < breaks_.size()) ++nextbreak_;
    const LineBreak& next = breaks_[nextbreak_];
    const float cum_next = cum_before_break_[nextbreak_];
    float span = cum_next - cum_done_;
    if (k == 1) return cum_next / (next.system - r - 1.0f) * (1.0f - r);
    if (starts_movement(k)) return span / (next.system - k - r) * (1.0f - r);
    return span / (next.system - k);
}

// Adds bars while the system comes closer to the target; on equal distance
// the shorter system wins. Each later system keeps at least one bar, and the
// last system takes all that are left. The cut comes after bar f - 1, whose
// cum is cum_done_; cum_last becomes the cum of the last bar taken.
int Cutter::last_bar(int k, int f, float target, float& cum_last) const {
    cum_last = cum_before_break_.back();
    if (k == hdr_.nsyst) return lay_.nbars;
    int limit = lay_.nbars - (hdr_.nsyst - k);
    int last = f;
    const float first_width = lay_.bar(f).width;
    float best = std::fabs(target - first_width);
    cum_last = cum_done_ + first_width;
    float cum_b = cum_last;
    for (int b = f + 1; b <= limit; ++b) {
        cum_b += lay_.bar(b).width;
        float dist = std::fabs(target - (cum_b - cum_done_));
        if (dist >= best) break;
        best = dist;
        last = b;
        cum_last = cum_b;
    }
    return last;
}

// Clefs, key signatures, meter and bar ends in music-size units; the key
// changes also adjust the bar-line units.
float Cutter::fixed_space(int k, const SystemSpan& sys, float& bar_units) {
    int pts = hdr_.musicpts;
    float fixed = std::abs(key_) * 0.28f + 2.0f / pts + 0.8f;
    bar_units = 0.0f;
    while (nextkey_ < lay_.keychanges.size() && lay_.keychanges[nextkey_].bar <= sys.last) {
        const KeyChange& kc = lay_.keychanges[nextkey_++];
        int wide = std::max({std::abs(key_), std::abs(kc.key), std::abs(kc.key - key_)});
        fixed += 0.28f * wide;
        key_ = kc.key;
        bar_units += lay_.barfac / 2;
        if (!kc.midbar && kc.bar < sys.last) bar_units -= 1;
    }
    if (k == hdr_.nsyst) fixed += 4.5f / pts;
    if (k == 1) fixed += 0.72f;
    for (const BarLayout& bar : bars_) {
        if (bar.meterchange) fixed += 0.72f;
        fixed += bar.extrapts / pts;
    }
    return fixed;
}

// The smallest room in points a note must get: from the last "W." so far.
float Cutter::min_space() {
    for (const BarLayout& bar : bars_)
        if (bar.minspace > -0.5f) minspace_ = bar.minspace;
    return (minspace_ + 1.0f) * hdr_.musicpts * 0.3f;
}

StepSummary Cutter::steps_of() const {
    StepSummary sum;
    for (const BarLayout& bar : bars_) {
        for (std::int64_t i = bar.firststep; i < bar.firststep + bar.nsteps; ++i) {
            const StepPair p = lay_.step(i);
            sum.dmin = sum.any ? std::min(sum.dmin, p.d) : p.d;
            sum.dmax = sum.any ? std::max(sum.dmax, p.d) : p.d;
            sum.any = true;
            sum.count += p.count;
        }
    }
    return sum;
}

float Cutter::squeezed_width(float alpha, float scale) const {
    float width = 0.0f;
    for (const BarLayout& bar : bars_) {
        for (std::int64_t i = bar.firststep; i < bar.firststep + bar.nsteps; ++i) {
            const StepPair p = lay_.step(i);
            width += p.count * std::pow(step_weight(p.d), 1 - alpha) * scale;
        }
    }
    return width;
}

// Natural spacing when the shortest step gets its minimum room `req` that way;
// otherwise long steps are squeezed (alpha > 0) so that the shortest get it,
// at most with alpha 0.9, and a warning when even that is not enough.
SpacingLaw Cutter::spacing_law(int k, const SystemSpan& sys, float avail, float u, float req) const {
    SpacingLaw law;
    law.natural = sys.natural;
    StepSummary st = steps_of();
    if (!st.any) return law;
    float s1 = step_weight(st.dmin) * avail / (u + sys.natural);
    if (s1 >= req) return law;
    float s2 = avail / (u / step_weight(st.dmax) + st.count);
    if (s2 > req) {
        law.alpha = std::min(0.9f, (req - s1) / (s2 - s1));
    } else {
        kor::console().line("");
        kor::console().line("In system #" + kor::free_int(k) + " cannot meet min. space rqmt");
        law.alpha = 0.9f;
    }
    law.scale = std::pow(step_weight(st.dmax), law.alpha);
    law.natural = squeezed_width(law.alpha, law.scale);
    return law;
}

kor::SystemRecord Cutter::next_system(int k) {
    SystemSpan sys;
    sys.first = lastbar_ + 1;
    bool movement = starts_movement(k);
    sys.indent = k == 1 ? hdr_.indentfrac : movement ? movement_[k] : 0.0f;
    float cum_last = 0.0f;
    sys.last = last_bar(k, sys.first, target_width(k, sys.indent), cum_last);
    lastbar_ = sys.last;
    sys.natural = cum_last - cum_done_;
    cum_done_ = cum_last;
    int nb = sys.last - sys.first + 1;
    bars_.clear();
    for (int b = sys.first; b <= sys.last; ++b) bars_.push_back(lay_.bar(b));

    float keyunits = 0.0f;
    float fixed = fixed_space(k, sys, keyunits);
    float w = k == 1 || movement ? lay_.linewidth * (1 - sys.indent) : lay_.linewidth;
    float avail = w - 0.4f * nb - hdr_.musicpts * fixed;
    float u = nb * lay_.barfac + keyunits;

    SpacingLaw law = spacing_law(k, sys, avail, u, min_space());

    kor::SystemRecord rec;
    rec.firstbar = sys.first;
    rec.ptsperunit = avail / (u + law.natural);
    rec.nbars = nb;
    rec.natwidth = law.natural;
    rec.fixed = fixed;
    rec.alpha = law.alpha;
    rec.scale = law.scale;
    rec.indent = sys.indent;
    for (const BarLayout& bar : bars_) rec.classmask |= bar.classmask;
    return rec;
}

}  // namespace

void cut_systems(const LayoutInput& lay, const HeaderValues& hdr,
                 const std::function<void(const kor::SystemRecord&)>& take) {
    if (hdr.nsyst < 1 || lay.nbars < hdr.nsyst) kor::error_stop("There are more systems than bars.");
    Cutter cutter(lay, hdr);
    for (int k = 1; k <= hdr.nsyst; ++k) take(cutter.next_system(k));
}

std::vector<kor::SystemRecord> cut_systems(const LayoutInput& lay, const HeaderValues& hdr) {
    std::vector<kor::SystemRecord> systems;
    cut_systems(lay, hdr, [&systems](const kor::SystemRecord& rec) { systems.push_back(rec); });
    return systems;
}

}  // namespace kora
