/*
 * Bounds-checked access to the per-bar table: the writing form grows it, the reading form stops.
 */
#include "first-pass/layout_input.hpp"

#include "common/console.hpp"

namespace kora {

BarLayout& LayoutInput::bar_at(int ibar) {
    if (ibar < 1) kor::plain_stop("Bar number below 1 in the layout tables");
    // Bar 5 needs six slots, as slot 0 is unused; growing can invalidate references returned
    // earlier.
    if (ibar >= static_cast<int>(bars.size())) bars.resize(ibar + 1);
    return bars[ibar];
}

const BarLayout& LayoutInput::bar(int ibar) const {
    if (ibar < 1 || ibar >= static_cast<int>(bars.size()))
        kor::plain_stop("Bar number outside the layout tables");
    return bars[ibar];
}

}  // namespace kora
