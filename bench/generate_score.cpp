// Writes a generated score to standard output:
//   generate_score STAVES BARS [SEED]
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "score_generator.hpp"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: generate_score STAVES BARS [SEED]\n";
        return 1;
    }
    const int staves = std::atoi(argv[1]);
    const int bars = std::atoi(argv[2]);
    // Text that is no number parses as 0, which Dice turns into 1, so it gives the same score as
    // no seed.
    const auto seed = argc > 3 ? static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1u;
    // atoi gives 0 for a word without leading digits, so the lower bounds refuse such words too.
    if (staves < 1 || staves > 7 || bars < 1) {
        std::cerr << "generate_score: 1 to 7 staves and at least one bar\n";
        return 1;
    }
    std::cout << korbench::generate_score(staves, bars, seed);
    return 0;
}
