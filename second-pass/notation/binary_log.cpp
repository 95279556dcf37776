#include "second-pass/notation/binary_log.hpp"

#include <array>
#include <cmath>

namespace korb {

namespace {

constexpr int tabled = 512;

int by_natural_log(int n) { return static_cast<int>(std::log(static_cast<float>(n)) / 0.69315f + 0.001f); }

}  // namespace

int binary_log(int n) {
    static const std::array<int, tabled + 1> table = [] {
        std::array<int, tabled + 1> t{};
        for (int k = 1; k <= tabled; ++k) t[k] = by_natural_log(k);
        return t;
    }();
    return n >= 1 && n <= tabled ? table[n] : by_natural_log(n);
}

}  // namespace korb
