// Whole scores whose first note has no octave digit, so the music lies near
// pitch level 0 and below it: chord notes and slurs there keep their level.
//
// Pitch text: the letter is "a" + ((L + 1) mod 7), the octave (L + 1) div 7 - 4,
// marks counted from octave 0 on a treble staff. Near level 0: a is -1, f -3,
// d -5, a an octave lower -8.
#include <gtest/gtest.h>

#include <string>

#include "support/whole_run.hpp"

namespace {

using kortest::holds_block;
using kortest::joined;
using kortest::Lines;

const std::string violin = "1 1 4 4 4 4 0 0 1 1 20 0\nViolin\nt\n./\n";

struct ScoreCase {
    const char* what;
    std::string music;
    Lines block;   // consecutive lines of the result
};

TEST(LevelsScores, ChordNotesAndSlursBelowLevelZero) {
    const ScoreCase cases[] = {
        // f at -3 with d at -5 below it: both below the a at -1 that opens
        // octave -4, so in octave -5, five marks down.
        {"chord note below the first note", "f4 zd e d c /\n",
         {R"(\NOTes\zq{`````d}\qu f\qu e\qu d\qu c\en%)"}},
        // The chord note an octave down at -8 (octave -5); "+" brings the
        // next a back to -1.
        {"chord note an octave below", "a4 za- a+ a a /\n",
         {R"(\NOTes\zq{`````a}\qu{'a}\qu a\qu a\qu a\en%)"}},
        // A slur from a at -1, under the notes as their stems go up.
        {"slur from below level 0", "a4 s b c d s /\n",
         {R"(\NOTes\islurd8{````a}\qu a\qu b\qu c\tslur8d\qu d\en%)"}},
        // "(" waits for the note after it, then takes that note's level.
        {"slur in parentheses below level 0", "( a4 b ) c d /\n",
         {R"(\NOTes\islurd8{````a}\qu a\tslur8b\qu b\qu c\qu d\en%)"}},
        // A slur on the chord note at -8: it starts and ends on that level.
        {"slur on a chord note below level 0", "a4 za- s a+ za- s a+ a /\n",
         {R"(\NOTes\islurd8{`````a}\zq a\qu{'a}\tslur8{`a}\zq a\qu{'a}\qu a\qu a\en%)"}},
    };
    for (const ScoreCase& c : cases) {
        Lines lines = kortest::engrave(violin + c.music);
        EXPECT_TRUE(holds_block(lines, c.block)) << c.what << "\n" << joined(lines);
    }
}

// Three notes falling 120 octaves each leave a chord note at level -2518, more
// than its record keeps: korb stops and names the note instead of writing a
// corrupted chord.
TEST(LevelsScores, LevelBeyondTheRecordStopsKorb) {
    const std::string down(120, '-');
    const std::string music = "c4" + down + "\nc" + down + "\nc" + down + " zd c /\n";
    kortest::BothPasses run = kortest::run_both_passes(violin + music);
    ASSERT_EQ(run.first.status, 0) << run.first.output;
    EXPECT_EQ(run.second.status, 1);
    EXPECT_NE(run.second.output.find("The chord note at note 3 of voice 1 lies at pitch level -2518, "
                                     "beyond the levels -2048 to 2047 it can be written at\n"
                                     "Return code 1\n"),
              std::string::npos)
        << run.second.output;
    EXPECT_TRUE(run.tex.empty());
}

}  // namespace
