#include "second-pass/driver/deferred_widths.hpp"

#include <algorithm>
#include <cmath>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/state/score_state.hpp"
#include "second-pass/state/spacing_state.hpp"

namespace korb {

namespace {

// The width the first pass laid the system out on. The last system is a full
// line unless it is the only one (indented by indentfrac) or opens an indented
// movement, whose indentation the layout took off its width as well.
float line_width(const ScoreState& st, bool at_end) {
    if (at_end && st.isys <= 1) return (1.0f - st.indentfrac) * st.hsize;
    return (1.0f - st.curindent) * st.hsize;
}

}  // namespace

float system_end(ScoreState& st, SpacingState& sp, bool at_end) {
    const float w = line_width(st, at_end);
    // With w 500, musicpts 20, sysstart 3, sysfixed 30 and 5 bars, fixed is 500 - 60 - 30 - 2 =
    // 408. If natural is 102, linefactor is 4.
    const float fixed = w - static_cast<float>(st.musicpts) * st.sysstart - st.sysfixed -
                        0.4f * static_cast<float>(st.sysbars);
    const float natural = st.afterruleskip * static_cast<float>(st.sysbars) - st.sysnatural + st.sysskips;
    // Written as a negation so that a NaN stops the run too, before the division.
    if (!(natural > 0.0f)) {
        kor::plain_stop("System " + kor::iw(st.isys, digit_count(st.isys)) +
                        " has no natural width left to stretch; check its bars and spacing");
    }
    const float linefactor = fixed / natural;
    for (const SpacePair& a : sp.sysask) {
        // The result is in natural units: at linefactor 4 the pair {12, 2} gives 3 - 2 = 1. A
        // negative natural counts by its size but lets the value drop below zero.
        float v = a.width / linefactor - std::fabs(a.natural);
        if (a.natural > 0.0f) v = std::max(v, 0.0f);
        sp.askvals.push_back(v);
    }
    for (const SpacePair& a : sp.sysasx) sp.asxvals.push_back(a.width / linefactor - a.natural);
    for (const SpacePair& a : sp.xard) {
        sp.hardvals.push_back(std::max(a.width - a.natural * linefactor, 0.0f));
    }
    st.sysnatural = 0.0f;
    st.sysfixed = 0.0f;
    // Only the pairs are emptied; the value lists keep growing over all systems.
    sp.sysask.clear();
    sp.sysasx.clear();
    sp.xard.clear();
    return linefactor;
}

std::string skip_field(float v) {
    if (v < 0.0f) return kor::fw(v, 5, 1);
    // The limits sit where rounding to two decimals adds a digit: 0.995 would print as 1.00 and
    // needs four places.
    const int k = v < 0.995f ? 3 : (v < 9.995f ? 4 : 5);
    return kor::fw(v, k, 2);
}

namespace {

// Replaces each 9-character placeholder `name` + five blanks by "\ast{v}".
void resolve_kind(std::string& line, const char* name, const std::vector<float>& vals,
                  std::size_t& next) {
    // The search can restart from the front because a replaced placeholder reads \ast and no
    // longer matches.
    for (std::size_t q = line.find(name); q != std::string::npos; q = line.find(name)) {
        if (next >= vals.size()) {
            kor::plain_stop(std::string("More ") + (name + 1) + " placeholders than values");
        }
        const std::string rest = q + 9 <= line.size() ? line.substr(q + 9) : std::string();
        line = line.substr(0, q + 3) + "t{" + skip_field(vals[next++]) + "}" + rest;
        if (line.size() > 129) line.resize(129);
    }
}

}  // namespace

void resolve_skips(std::string& line, const SpacingState& sp, std::size_t& next_ask,
                   std::size_t& next_asx) {
    resolve_kind(line, "\\ask", sp.askvals, next_ask);
    resolve_kind(line, "\\asx", sp.asxvals, next_asx);
}

std::string resolve_hardspace(const std::string& line, float value) {
    if (!std::isfinite(value)) kor::plain_stop("The room for a clef or grace notes at a bar line has no width");
    std::string l = line;
    if (l.size() < 19) l.resize(19, ' ');
    l[1] = 'h';
    // A width of four columns or more is written whole: the braces hold any number.
    const std::string field = kor::fw_whole(value, 4, 1);
    l.replace(11, 4, field);
    return l.substr(0, 15 + field.size());
}

}  // namespace korb
