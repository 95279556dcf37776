/*
 * Keeps bars in two stores split at nbars: a map for bars still ahead, which can be written to,
 * and a list of finished records.
 */
#include "first-pass/layout_input.hpp"

#include "common/console.hpp"

namespace kora {

BarLayout& LayoutInput::bar_at(int ibar) {
    if (ibar < 1) kor::plain_stop("Bar number below 1 in the layout tables");
    if (ibar <= nbars) kor::plain_stop("A bar already measured cannot change in the layout tables");
    return ahead_[ibar];
}

BarLayout LayoutInput::bar(int ibar) const {
    if (ibar < 1) kor::plain_stop("Bar number outside the layout tables");
    if (ibar <= nbars) return measured_[ibar - 1];
    auto found = ahead_.find(ibar);
    // A bar nobody wrote to reads as defaults, and no map entry is created.
    return found == ahead_.end() ? BarLayout{} : found->second;
}

std::vector<StepPair> LayoutInput::steps_of(int ibar) const {
    const BarLayout b = bar(ibar);
    std::vector<StepPair> pairs;
    for (std::int64_t i = b.firststep; i < b.firststep + b.nsteps; ++i) pairs.push_back(step(i));
    return pairs;
}

void LayoutInput::add_measured(float width, int classmask, const std::vector<StepPair>& pairs) {
    BarLayout b;
    // Options stored ahead, such as minspace, survive here; the entry leaves the map.
    if (auto node = ahead_.extract(nbars + 1)) b = node.mapped();
    b.width = width;
    b.classmask = classmask;
    // Taken before the pushes: after 3 stored pairs, a bar with 2 gets firststep 3 and owns pairs
    // 3 and 4.
    b.firststep = steps_.size();
    b.nsteps = static_cast<int>(pairs.size());
    for (const StepPair& p : pairs) steps_.push_back(p);
    measured_.push_back(b);
    ++nbars;
}

}  // namespace kora
