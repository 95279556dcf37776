#include "second-pass/midi/play_order.hpp"

#include <algorithm>
#include <cctype>

namespace korb::midi {

namespace {

constexpr int most_passes = 8;   // a repeat sign sends the player back at most this often

bool plays_on(const std::string& text, int pass) {
    const std::vector<int> passes = volta_passes(text);
    return passes.empty() || std::find(passes.begin(), passes.end(), pass) != passes.end();
}

int last_pass(const std::string& text) {
    const std::vector<int> passes = volta_passes(text);
    return passes.empty() ? 0 : *std::max_element(passes.begin(), passes.end());
}

// The first bar after an ending that is not played on this pass, into after, looking
// from bar `from` on (the bars before it do not end it); false when the bars that
// would tell are not settled yet.
bool after_ending(const SoundingBars& bars, int from, int settled, bool complete, int& after) {
    int j = from;
    while (j < settled && !bars[j].volta_start && !bars[j].volta_end && !bars[j - 1].right_repeat) ++j;
    after = j;
    return j < settled || complete;
}

// No input makes the piece endless: a piece of n bars plays at most this many.
std::size_t longest_of(std::size_t n) { return 10 * n + 1000; }

}  // namespace

std::vector<int> volta_passes(const std::string& text) {
    std::vector<int> passes;
    for (std::size_t i = 0; i < text.size();) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) { ++i; continue; }
        int value = 0;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && value < 1000)
            value = value * 10 + (text[i++] - '0');
        passes.push_back(value);
    }
    return passes;
}

std::vector<int> play_order(const SoundingBars& bars) {
    std::vector<int> order;
    PlayOrder player;
    const int n = static_cast<int>(bars.size());
    for (int bar = 0; player.next(bars, n, true, bar);) order.push_back(bar);
    return order;
}

bool PlayOrder::next(const SoundingBars& bars, int settled, bool complete, int& bar) {
    if (playing_ && !step_past(bars, settled, complete)) return false;
    playing_ = false;
    while (at_ < settled) {
        const SoundingBar& b = bars[at_];
        if (b.left_repeat && at_ != section_) { section_ = at_; pass_ = 1; }
        if (b.volta_start && !plays_on(b.volta_text, pass_)) {
            int after = ending_start_ == at_ ? ending_looked_ : at_ + 1;
            if (!after_ending(bars, after, settled, complete, after)) {
                ending_start_ = at_;   // the next look goes on from here
                ending_looked_ = after;
                return false;
            }
            at_ = after;
            continue;
        }
        bar = at_;
        playing_ = true;
        ++played_;
        return true;
    }
    return false;
}

// After bar at_ is played: on to the next bar, or back to the section's start.
bool PlayOrder::step_past(const SoundingBars& bars, int settled, bool complete) {
    if (!bars[at_].right_repeat) { ++at_; return true; }
    if (at_ + 1 >= settled && !complete) return false;
    const bool ending_follows = at_ + 1 < settled && bars[at_ + 1].volta_start;
    const bool again = ending_follows ? last_pass(bars[at_ + 1].volta_text) > pass_ : pass_ == 1;
    int& sent = sent_back_[at_];
    if (again && sent < most_passes) {
        // the piece may still grow, and with it the bars it may play
        if (played_ >= longest_of(bars.size()) && !complete) return false;
        if (played_ < longest_of(bars.size())) {
            ++sent;
            ++pass_;
            at_ = section_;
            return true;
        }
    }
    pass_ = 1;
    section_ = ++at_;
    sent_back_.erase(sent_back_.begin(), sent_back_.lower_bound(section_));   // never played again
    return true;
}

}  // namespace korb::midi
