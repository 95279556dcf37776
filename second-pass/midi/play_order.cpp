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

// The first bar after an ending that is not played on this pass.
int after_ending(const std::vector<SoundingBar>& bars, int start) {
    int j = start + 1;
    const int n = static_cast<int>(bars.size());
    while (j < n && !bars[j].volta_start && !bars[j].volta_end && !bars[j - 1].right_repeat) ++j;
    return j;
}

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

std::vector<int> play_order(const std::vector<SoundingBar>& bars) {
    const int n = static_cast<int>(bars.size());
    const std::size_t longest = 10 * bars.size() + 1000;   // no input makes the piece endless
    std::vector<int> order;
    std::vector<int> sent_back(bars.size(), 0);
    int section = 0;   // where the open repeated section starts
    int pass = 1;
    for (int i = 0; i < n;) {
        const SoundingBar& bar = bars[i];
        if (bar.left_repeat && i != section) { section = i; pass = 1; }
        if (bar.volta_start && !plays_on(bar.volta_text, pass)) { i = after_ending(bars, i); continue; }
        order.push_back(i);
        if (!bar.right_repeat) { ++i; continue; }
        const bool ending_follows = i + 1 < n && bars[i + 1].volta_start;
        const bool again = ending_follows ? last_pass(bars[i + 1].volta_text) > pass : pass == 1;
        if (again && sent_back[i] < most_passes && order.size() < longest) {
            ++sent_back[i];
            ++pass;
            i = section;
        } else {
            pass = 1;
            section = ++i;
        }
    }
    return order;
}

}  // namespace korb::midi
