// Whole scores through both programs: slurs and ties with their numbers,
// directions and shifts, slurs that cross bars and blocks, and the room made
// in front of notes for accidentals, grace groups and xtuplets.
//
// The scores have one page with one system, so every bar shares the line. With
// the default spacing law a column of d units is sqrt(d / 2) natural units wide,
// and a notehead is 20 x 0.3 = 6 points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/whole_run.hpp"

namespace {

using kortest::engrave;
using kortest::holds_block;
using kortest::joined;
using kortest::Lines;

const std::string violin = "1 1 4 4 4 4 0 0 1 1 20 0\nViolin\nt\n./\n";
const std::string cello = "1 1 4 4 4 4 0 0 1 1 20 0\nCello\nb\n./\n";
const std::string piano = "2 1 4 4 4 4 0 0 1 1 20 0\nPiano\ntt\n./\n";

struct KorbRun {
    int status = 0;        // korb's exit status
    std::string console;   // what korb printed
    std::string tex;       // the result file, empty when none was written
};

KorbRun both_passes(const std::string& score) {
    kortest::BothPasses run = kortest::run_both_passes(score);
    EXPECT_EQ(run.first.status, 0) << run.first.output;
    return {run.second.status, run.second.output, kortest::joined(run.tex)};
}

struct ScoreCase {
    const char* what;
    std::string score;
    Lines block;   // consecutive lines of the result
};

void expect_blocks(const std::vector<ScoreCase>& cases) {
    for (const ScoreCase& c : cases) {
        Lines lines = engrave(c.score);
        EXPECT_TRUE(holds_block(lines, c.block)) << c.what << "\n" << joined(lines);
    }
}

TEST(SlursSpacingScores, SlursAndTiesInOneBar) {
    expect_blocks({
        // Below the middle line, stems up: the slur goes under, no shifts.
        {"slur under rising quarters", violin + "c44 s d e f s /\n",
         {"\\NOTes\\islurd8c\\qu c\\qu d\\qu e\\tslur8f\\qu f\\en%"}},
        // Above the middle line, stems down: over the notes; the end on the
        // middle line (stem down) needs no shift either.
        {"slur over falling quarters", violin + "c45 s d c b s /\n",
         {"\\NOTes\\isluru8{'c}\\ql c\\ql d\\ql c\\tslur8b\\ql b\\en%"}},
        // A horizontal shift of 0.3 noteheads turns "\islur" into "\is".
        {"slur with a horizontal shift", violin + "c45 s+0+0.3 d c b s /\n",
         {"\\NOTes\\isu8{'c}{.3}\\ql c\\ql d\\ql c\\tslur8b\\ql b\\en%"}},
        // A dotted slur: only the start says so.
        {"dotted slur", violin + "c45 sb d c b s /\n",
         {"\\NOTes\\dotted\\isluru8{'c}\\ql c\\ql d\\ql c\\tslur8b\\ql b\\en%"}},
        // A tie on c with an unnamed slur on the same c: the tie (number 8,
        // read first) is drawn one level lower, at b, at both ends.
        {"tie beside a slur", violin + "c44 t s c t s d e /\n",
         {"\\NOTes\\islurd8b\\islurd7c\\qu c\\tslur8b\\tslur7c\\qu c\\qu d\\qu e\\en%"}},
        // "(" opens on the note after it, ")" closes on the note before it; once
        // number 8 is given back the next slur takes it again.
        {"slurs in parentheses", violin + "( c44 d ) ( e f ) /\n",
         {"\\NOTes\\islurd8c\\qu c\\tslur8d\\qu d\\islurd8e\\qu e\\tslur8f\\qu f\\en%"}},
        {"tie alone", violin + "g45 t g t a b /\n",
         {"\\NOTes\\isluru8{'g}\\ql g\\tslur8g\\ql g\\ql{'a}\\ql b\\en%"}},
    });
}

TEST(SlursSpacingScores, SlurOnTheMiddleLineOfABassStaffFollowsTheStem) {
    expect_blocks({
        // d on the middle line: stem up and slur under; the end on g (stem
        // down) moves 0.8 noteheads left.
        {"middle-line flag set", cello + "d43 s e f g s /\n",
         {"\\NOTes\\islurd8{'D}\\qu D\\ql E\\ql F\\ts8G{-.8}\\ql G\\en%"}},
        // After "B" the note on the middle line has its stem down and the slur over it.
        {"middle-line flag toggled", cello + "B d43 s e f g s /\n",
         {"\\NOTes\\isluru8{'D}\\ql D\\ql E\\ql F\\tslur8G\\ql G\\en%"}},
    });
}

TEST(SlursSpacingScores, SlurCrossesBarsAndBlocksAndFreesItsNumber) {
    // Opened in the first block, closed in the second on c above the middle
    // line (stem down, slur under: moved 0.8 noteheads left); number 8 is then
    // free for the slur of the third block.
    Lines lines = engrave(violin + "c44 s d e f /\ng44 a b c s /\nd44 s e f g s /\n");
    EXPECT_TRUE(holds_block(lines, {"\\NOTes\\islurd8c\\qu c\\qu d\\qu e\\qu f\\en%"})) << joined(lines);
    EXPECT_TRUE(holds_block(lines, {"\\NOTes\\qu g\\qu{'a}\\ql b\\ts8c{-.8}\\ql c\\en%"})) << joined(lines);
    EXPECT_TRUE(holds_block(lines, {"\\NOTes\\islurd8d\\qu d\\qu e\\qu f\\tslur8g\\qu g\\en%"})) << joined(lines);
}

TEST(SlursSpacingScores, NineOpenSlursTakeTheNumbersDownwardsATenthStops) {
    Lines lines = engrave(violin + "c44 s0 s1 s2 s3 s4 s5 s6 s7 s8 d s0 s1 s2 s3 s4 s5 s6 s7 s8 e f /\n");
    const std::string all = joined(lines);
    EXPECT_NE(all.find("\\islurd8c\\islurd7c\\islurd6c"), std::string::npos) << all;
    EXPECT_NE(all.find("\\islurd1c\\islurd0c"), std::string::npos) << all;
    EXPECT_NE(all.find("\\tslur8d\\tslur7d"), std::string::npos) << all;

    KorbRun tenth = both_passes(violin + "c44 s0 s1 s2 s3 s4 s5 s6 s7 s8 s9 d s0 s1 s2 s3 s4 s5 s6 s7 s8 s9 e f /\n");
    EXPECT_EQ(tenth.status, 2);
    EXPECT_NE(tenth.console.find("You defined the tenth slur, one too many!\nStop - Program terminated.\n"),
              std::string::npos)
        << tenth.console;
    EXPECT_EQ(tenth.tex, "");   // no result after a stop
}

TEST(SlursSpacingScores, AccidentalsWithRoomAreBig) {
    expect_blocks({
        // One bar on a 524-point line: a quarter column is far wider than the
        // (1 + 0.3 + 0.9) x 6 = 13.2 points a sharp needs.
        {"sharp in a quarter column", violin + "c44 ds e f /\n",
         {"\\NOTes\\qu c\\bigsh d\\qu d\\qu e\\qu f\\en%"}},
        // "As" makes the first test fail: the sharp stays small, and with the
        // 12 points of the second test at hand no space is asked for.
        {"option As", violin + "As\nc44 ds e f /\n", {"\\NOTes\\qu c\\sh d\\qu d\\qu e\\qu f\\en%"}},
    });
}

TEST(SlursSpacingScores, AccidentalsInATightLineAskForSpace) {
    // Six bars of sixteenths on one 524-point line leave at most
    // 524 / (6 x 16 x sqrt(2)) = 3.9 points per natural unit: a sixteenth column
    // gives 5.5 points, short of the 12 a sharp needs, so each sharp gets a skip
    // of its own in front of it and stays small.
    const std::string bar = "c14 ds e fs g as b cs d es f gs a bs c ds /\n";
    std::string score = violin;
    for (int b = 0; b < 6; ++b) score += bar;
    const std::string all = joined(engrave(score));
    EXPECT_EQ(all.find("\\bigsh"), std::string::npos) << all;
    EXPECT_EQ(all.find("\\ask"), std::string::npos) << all;   // every placeholder was filled in
    for (const char* piece : {"\\qb1c\\ast{", "}\\sh d\\qb1d", "\\qb1e\\ast{", "}\\sh f\\tbu1\\qb1f"})
        EXPECT_NE(all.find(piece), std::string::npos) << piece << "\n" << all;
}

TEST(SlursSpacingScores, GraceGroupWidths) {
    expect_blocks({
        // One grace note is 1.3333 noteheads: 8 points.
        {"one grace note", violin + "c44 d Ga e f /\n", {"\\NOTes\\qu c\\qu d\\shlft8{\\zcu a}\\qu{`e}\\qu f\\en%"}},
        // A sharp on the main note adds 0.7 noteheads: 12.2 points, 12 written.
        {"one grace note before a sharp", violin + "c44 d Ga es f /\n",
         {"\\NOTes\\qu c\\qu d\\shlft{12}{\\zcu a}\\bigsh{`e}\\qu e\\qu f\\en%"}},
    });
    // Three grace notes, the second flat: 3 + 0.4 noteheads, 20.4 points.
    const std::string all = joined(engrave(violin + "c44 d G3a bf c e f /\n"));
    EXPECT_NE(all.find("\\qu d\\tinynotesize\\off{-20.4pt}"), std::string::npos) << all;
}

TEST(SlursSpacingScores, GraceGroupAfterTheLastNoteOfABar) {
    // With room before the bar line the group keeps its own note group at the
    // bar's end.
    Lines roomy = engrave(violin + "c44 d e f GWa /\n");
    EXPECT_TRUE(holds_block(roomy, {"\\NOTes\\qu c\\qu d\\qu e\\qu f\\en%", "\\znotes\\shlft8{\\zcu{'a}}\\en%"}))
        << joined(roomy);

    // In the tight line of sixteenths the last column has at most
    // 3.9 x 1.414 - 6 < 0 points for the (1.3333 + 0.5) x 6 = 11 the group
    // needs: it is written right after its note instead.
    const std::string bar = "c14 d e f g a b c d e f g a b c d /\n";
    std::string score = violin;
    for (int b = 0; b < 5; ++b) score += bar;
    score += "c14 d e f g a b c d e f g a b c d GWe /\n";
    const std::string all = joined(engrave(score));
    EXPECT_NE(all.find("\\qb1d\\gaft{1.5}{\\zcu e}\\en%"), std::string::npos) << all;
    EXPECT_EQ(all.find("\\znotes\\shlft"), std::string::npos) << all;
}

TEST(SlursSpacingScores, UserSpaceAtTheBarStartOfALowerStaff) {
    // The bar's first events are taken staff by staff, each staff's first voice
    // before its second: staff 2's "X2p" at the bar start is not lost behind
    // staff 1's second voice, which opens with a grace group.
    const std::string bar = "c d e f g a b c d e f g a b c d";
    const std::string score = "2 2 4 4 4 4 0 0 1 1 20 0.0\nFlute\nOboe\ntt\n./\nc14 d e f g a b c d e f g a b c d |\n" +
                              bar + " |\n" + bar + " |\n" + bar + " //\n"
                              "G4c4 d e f e44 f g a | e f g a | e f g a | e f g a /\n"
                              "X2p c44 d e f | c d e f | c d e f | c d e f /\n";
    const std::string all = joined(engrave(score));
    EXPECT_NE(all.find("\\ast{4.94}"), std::string::npos) << all;
    EXPECT_EQ(all.find("\\ast{4.53}"), std::string::npos) << all;
}

TEST(SlursSpacingScores, UserSpacesAtOneTimeAddUp) {
    // Spaces written one after another, or by two voices at the same time,
    // make the room of one space of their sum, as the layout counted them;
    // so do shifts.
    struct Case { const char* what; std::string split, whole; };
    const Case cases[] = {
        {"two before one note", violin + "c44 d X3p X5p e f /\n", violin + "c44 d X8p e f /\n"},
        {"two before the bar line", violin + "c44 d e f X3p X5p | c d e f /\n",
         violin + "c44 d e f X8p | c d e f /\n"},
        {"two on an xtuplet note", violin + "c84x3 d X3p X5p e f8 g4 a2 /\n", violin + "c84x3 d X8p e f8 g4 a2 /\n"},
        {"one in each voice", violin + "c44 d X3p e f //\ng44 a X5p b c /\n", violin + "c44 d X8p e f //\ng44 a b c /\n"},
        // two one-note shifts before one note shift it by their sum; the next shift keeps its own
        {"two shifts of one note", violin + "c44 XS1p XS2p d e XS4p f /\n", violin + "c44 XS3p d e XS4p f /\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(engrave(c.split)), joined(engrave(c.whole))) << c.what;
}

TEST(SlursSpacingScores, TripletAgainstAQuarterStretchesBothStaves) {
    // The triplet of quarters gets 3 x sqrt(8 / 3) = 4.899 natural units where
    // the other staff's quarter has sqrt(8) = 2.828: the quarter's staff is
    // stretched by 1.73, the triplet's notes take 0.58 of a quarter column; the
    // next segment is plain again.
    Lines lines = engrave(piano + "c44x3 d e f4 g a /\nc44 d e f /\n");
    const std::string all = joined(lines);
    EXPECT_NE(all.find("\\NOTes\\multnoteskip{0.58}"), std::string::npos) << all;
    EXPECT_NE(all.find("\\multnoteskip{1.73}\\qu c\\en%"), std::string::npos) << all;
    EXPECT_TRUE(holds_block(lines, {"\\NOTes\\qu f\\qu g\\qu{'a}|\\qu d\\qu e\\qu f\\en%"})) << all;
}

}  // namespace
