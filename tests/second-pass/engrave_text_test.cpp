// The output line buffer and the pitch text that every note writer uses.
#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"
#include "second-pass/notation/binary_log.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/state/output_text.hpp"

namespace korb {
namespace {

TEST(EngraveOutputLine, PiecesThatWouldPassColumn72StartANewLine) {
    OutputText out;
    out.outline = std::string(70, 'x');
    out.appendout("\\qu c");
    ASSERT_EQ(out.mainlines.size(), 1u);
    EXPECT_EQ(out.mainlines[0], std::string(70, 'x') + "%");
    EXPECT_EQ(out.outline, "\\qu c");

    out.outline = std::string(67, 'y');
    out.appendout("\\qu c");   // exactly column 72 still fits
    EXPECT_EQ(out.mainlines.size(), 1u);
    EXPECT_EQ(out.outlen(), 72);
}

TEST(EngraveOutputLine, ALongPieceIsNeverSplit) {
    OutputText out;
    out.outline = "\\NOTes";
    std::string piece(75, 'z');
    out.appendout(piece);
    ASSERT_EQ(out.mainlines.size(), 1u);
    EXPECT_EQ(out.mainlines[0], "\\NOTes%");
    EXPECT_EQ(out.outline, piece);
    out.flushout();
    EXPECT_EQ(out.mainlines.back(), piece + "%");
    EXPECT_EQ(out.outlen(), 0);
    out.flushout();   // nothing left: no empty line
    EXPECT_EQ(out.mainlines.size(), 2u);
}

struct PitchCase {
    int lev, mid, octave_before;
    const char* text;
    int octave_after;
};

// Beam lines and slur numbers count halvings: exact powers of two come out
// whole, on both sides of the table's end.
TEST(EngraveBinaryLog, WholeHalvings) {
    const struct { int n, log; } cases[] = {{1, 0},   {2, 1},   {3, 1},   {4, 2},   {7, 2},   {8, 3},  {16, 4},
                                            {48, 5},  {64, 6},  {255, 7}, {256, 8}, {511, 8}, {512, 9}, {513, 9},
                                            {1023, 9}, {1024, 10}, {4096, 12}};
    for (const auto& c : cases) EXPECT_EQ(binary_log(c.n), c.log) << c.n;
}

TEST(EngravePitchText, LettersAndOctaveMarks) {
    const PitchCase cases[] = {
        {29, 35, 0, "c", 0},          // c of octave 4 in the voice's octave
        {31, 35, 0, "e", 0},
        {33, 35, 0, "g", 0},
        {35, 35, 0, "{'b}", 1},      // a and b already count in the next octave
        {36, 35, 0, "{'c}", 1},       // one octave up
        {43, 35, 0, "{''c}", 2},
        {22, 35, 0, "{`c}", -1},      // one octave down
        {36, 35, 1, "c", 1},          // the octave state already there
        {15, 35, 1, "{```c}", -2},
        {22, 23, -2, "{'C}", -1},     // bass staff: upper case
        {16, 23, -2, "D", -2},
        {0, 23, -4, "B", -4},         // the lowest levels: b just below the c of level 1
        {-1, 23, -4, "A", -4},
        {-2, 23, -4, "{`G}", -5},     // below a: the octave under it
        {-7, 23, -4, "{`B}", -5},     // the b an octave under level 0
        {-9, 23, -5, "{`G}", -6},
    };
    for (const auto& c : cases) {
        int octave = c.octave_before;
        EXPECT_EQ(pitch_text(c.lev, c.mid, octave), c.text) << c.lev;
        EXPECT_EQ(octave, c.octave_after) << c.lev;
    }
}

TEST(EngravePitchText, OneLetterGetsABlankBeforeIt) {
    EXPECT_EQ(blank_prefixed("c"), " c");
    EXPECT_EQ(blank_prefixed("{'c}"), "{'c}");
    int octave = 0;
    EXPECT_EQ(note_pitch(29, 35, octave), " c");
    EXPECT_EQ(octave_reset(23), -2);
    EXPECT_EQ(octave_reset(35), 0);
}

TEST(EngravePitchText, UpcaseqRefusesWhatIsNoPitchLetter) {
    EXPECT_EQ(upper_case('a'), 'A');
    EXPECT_EQ(upper_case('g'), 'G');
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        upper_case('h');
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_plain);
    }
    EXPECT_EQ(out.str(),
              " Warning, upcaseq was called with improper argument: h\nStop - Program terminated.\n");
}

}  // namespace
}  // namespace korb
