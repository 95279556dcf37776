// Both passes must take time in proportion to the length of the score: a
// four-staff score ten times longer may take at most 30 times as long, a
// loose bound that a loaded machine keeps but any work growing with the square
// of the bar count breaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/score_generator.hpp"
#include "support/test_dirs.hpp"

namespace {

// The end of a long console output, where a failing run says why.
std::string tail_of(const std::string& output) {
    return output.substr(output.size() > 2000 ? output.size() - 2000 : 0);
}

// Seconds for kora then korb on song.kor in the current directory; both must
// end with status 0 and leave the result file.
double both_passes_seconds() {
    const auto start = std::chrono::steady_clock::now();
    const auto first = kortest::run_program(KORA_EXE, "song", "");
    const auto second = kortest::run_program(KORB_EXE, "", "");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(first.status, 0) << tail_of(first.output);
    EXPECT_EQ(second.status, 0) << tail_of(second.output);
    EXPECT_TRUE(kortest::file_exists("song.tex"));
    return took.count();
}

// The shortest of a few runs: a busy machine only ever adds time.
double best_seconds(int runs) {
    double best = both_passes_seconds();
    for (int r = 1; r < runs && !::testing::Test::HasFailure(); ++r) best = std::min(best, both_passes_seconds());
    return best;
}

TEST(BenchLinear, TenTimesTheBarsTakesLessThanThirtyTimesTheTime) {
    kortest::ScratchDir dir;
    kortest::write_file("song.kor", korbench::generate_score(4, 2000));
    const double short_score = best_seconds(3);
    ASSERT_FALSE(HasFailure());
    kortest::write_file("song.kor", korbench::generate_score(4, 20000));
    double long_score = both_passes_seconds();
    ASSERT_FALSE(HasFailure());
    // The long run is slow in a sanitizer build: it is repeated only when a
    // busy moment may have made it look too slow.
    if (long_score >= 30.0 * short_score) long_score = std::min(long_score, best_seconds(2));
    EXPECT_LT(long_score, 30.0 * short_score)
        << "2,000 bars: " << short_score << " s, 20,000 bars: " << long_score << " s";
}

}  // namespace
