// The beat patterns that automatic beams are matched against, per pattern set.
#include "second-pass/beams/beam_patterns.hpp"

#include <array>

namespace korb {

namespace {

constexpr BeamPattern run(int first, int last, bool eighths = false) {
    std::uint64_t mask = 0;
    for (int s = first; s <= last; ++s) mask |= std::uint64_t{1} << s;
    return {mask, first, last, eighths};
}

constexpr bool E = true;

// Duple: half bars of eighths, then quarters, dotted eighths, eighths, then 64th pairs.
constexpr std::array<BeamPattern, 29> duple{
    run(0, 15, E), run(0, 11, E), run(4, 15, E),
    run(0, 7), run(8, 15),
    run(0, 5), run(2, 7), run(8, 13), run(10, 15),
    run(0, 3), run(4, 7), run(8, 11), run(12, 15),
    run(0, 2), run(1, 3), run(4, 6), run(5, 7), run(8, 10), run(9, 11), run(12, 14), run(13, 15),
    run(0, 1), run(2, 3), run(4, 5), run(6, 7), run(8, 9), run(10, 11), run(12, 13), run(14, 15),
};

// Triple: a bar of three quarters.
constexpr std::array<BeamPattern, 49> triple{
    run(0, 23, E), run(0, 15, E), run(8, 23, E), run(0, 11, E), run(4, 15, E), run(8, 19, E), run(12, 23, E),
    run(0, 7), run(8, 15), run(16, 23),
    run(0, 5), run(2, 7), run(8, 13), run(10, 15), run(16, 21), run(18, 23),
    run(0, 3), run(2, 5), run(4, 7), run(8, 11), run(10, 13), run(12, 15), run(16, 19), run(18, 21), run(20, 23),
    run(0, 2), run(1, 3), run(4, 6), run(5, 7), run(8, 10), run(9, 11), run(12, 14), run(13, 15),
    run(16, 18), run(17, 19), run(20, 22), run(21, 23),
    run(0, 1), run(2, 3), run(4, 5), run(6, 7), run(8, 9), run(10, 11),
    run(12, 13), run(14, 15), run(16, 17), run(18, 19), run(20, 21), run(22, 23),
};

// Compound: one dotted quarter.
constexpr std::array<BeamPattern, 12> compound{
    run(0, 11), run(0, 7), run(4, 11),
    run(0, 3), run(4, 7), run(8, 11),
    run(0, 1), run(2, 3), run(4, 5), run(6, 7), run(8, 9), run(10, 11),
};

}  // namespace

std::span<const BeamPattern> beam_patterns(int beamkind) {
    switch (beamkind) {
        case 1: return duple;
        case 2: return triple;
        default: return compound;
    }
}

}  // namespace korb
