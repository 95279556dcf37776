// A function of a count, worked out once for the small counts and looked up:
// the writers ask for it note by note, and the sums behind it use logarithms.
#pragma once
#include <array>

namespace korb {

// f(n) for n from 1 to last from a table filled by f itself, so that every
// answer is the one f gives; any other n goes to f.
template <int (*f)(int), int last>
int from_count_table(int n) {
    static const std::array<int, last + 1> table = [] {
        std::array<int, last + 1> t{};
        for (int k = 1; k <= last; ++k) t[k] = f(k);
        return t;
    }();
    return n >= 1 && n <= last ? table[n] : f(n);
}

}  // namespace korb
