#include "second-pass/notation/column_width.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "second-pass/state/score_state.hpp"

namespace korb {

namespace {

// The widths asked for last, by duration: a system asks for the same few
// durations over and over, and its spacing law changes only between systems.
// Keys are compared bit for bit, so that -0 and NaN are kept apart.
struct WidthMemo {
    static constexpr int size = 8;
    std::uint32_t spacefac = 0, spacexp = 0;
    std::uint32_t d[size] = {};
    float width[size] = {};
    int count = 0, next = 0;
};

float law(float spacefac, float spacexp, float d) {
    return spacefac * std::pow(std::sqrt(d / 2.0f), 1.0f - spacexp);
}

}  // namespace

float column_width(const ScoreState& sc, float d) {
    thread_local WidthMemo m;
    const auto fac = std::bit_cast<std::uint32_t>(sc.spacefac), exp = std::bit_cast<std::uint32_t>(sc.spacexp);
    if (m.spacefac != fac || m.spacexp != exp) {
        m = WidthMemo{};
        m.spacefac = fac;
        m.spacexp = exp;
    }
    const auto key = std::bit_cast<std::uint32_t>(d);
    for (int i = 0; i < m.count; ++i)
        if (m.d[i] == key) return m.width[i];
    const float w = law(sc.spacefac, sc.spacexp, d);
    m.d[m.next] = key;
    m.width[m.next] = w;
    m.next = (m.next + 1) % WidthMemo::size;
    if (m.count < WidthMemo::size) ++m.count;
    return w;
}

}  // namespace korb
