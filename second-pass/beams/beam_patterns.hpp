// The beat patterns that automatic beams are matched against, per pattern set.
#pragma once

#include <cstdint>
#include <span>

namespace korb {

// A run of consecutive slots counted from the start of a beam group; eighths
// marks a pattern that is taken whole only over eighth notes.
struct BeamPattern {
    std::uint64_t mask;   // bit s = slot s
    int first;            // lowest slot
    int last;             // highest slot
    bool eighths;
};

// The patterns of beamkind 1 (duple), 2 (triple) or 3 (compound), in the order tried.
std::span<const BeamPattern> beam_patterns(int beamkind);

}  // namespace korb
