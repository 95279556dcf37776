// Whole scores through both programs: a note that carries a grace group in
// front of it and another after it (kind "A" or "W"). Each group is sized for
// the note it stands before: the front group for its own note, the group after
// for the note that follows, or for the bar line when the note ends the bar.
//
// One violin staff, one system on one page. A notehead is 20 x 0.3 = 6 points;
// a one-note group is 1.3333 noteheads, 8 points, and 0.7 noteheads more, 12.2
// points, in front of a note with an accidental.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/whole_run.hpp"

namespace {

using kortest::engrave;
using kortest::holds_block;
using kortest::joined;
using kortest::Lines;

const std::string violin = "1 1 4 4 4 4 0 0 1 1 20 0\nViolin\nt\n./\n";

TEST(GraceRoom, EachGroupOfANoteIsSizedForTheNoteItStandsBefore) {
    struct Case {
        const char* what;
        std::string music;
        Lines block;   // consecutive lines of the result
    };
    const Case cases[] = {
        // b in front of d, c after d and so in front of the sharp e.
        {"group of kind W after a note with a group in front", "c44 Gb d GWc es f /\n",
         {"\\NOTes\\qu c\\shlft8{\\zcu b}\\qu d\\shlft{12}{\\zcu c}\\bigsh e\\qu e\\qu f\\en%"}},
        // The group after d is written right after it; the one in front of d
        // takes nothing from the sharp on e.
        {"group of kind A after a note with a group in front", "c44 Gb d GAc es f /\n",
         {"\\NOTes\\qu c\\shlft8{\\zcu b}\\qu d\\gaft{1.5}{\\zcu c}\\bigsh e\\qu e\\qu f\\en%"}},
        // g in front of the sharp f, c after f in the bar's closing group.
        {"group of kind W after the bar's last note", "c44 d e Gg fs GWc /\n",
         {"\\NOTes\\qu c\\qu d\\qu e\\shlft{12}{\\zcu g}\\bigsh f\\qu f\\en%", "\\znotes\\shlft8{\\zcu c}\\en%"}},
    };
    for (const Case& c : cases) {
        Lines lines = engrave(violin + c.music);
        EXPECT_TRUE(holds_block(lines, c.block)) << c.what << "\n" << joined(lines);
    }
}

TEST(GraceRoom, BothGroupsAskForRoomInATightLine) {
    // Twelve bars of quarters on one 524-point line leave a quarter column at
    // most 524 / (12 x 4) = 11 points, short of the 6 + 9.2 + 1.8 = 17 points
    // that a note with a one-note group in front needs: d asks for room for b,
    // and e for c.
    std::string score = violin;
    for (int bar = 0; bar < 11; ++bar) score += "c44 d e f /\n";
    score += "c44 Gb d GWc e f /\n";
    Lines lines = engrave(score);
    // The skip's value depends on the whole line: any figure with two decimals.
    const std::string skip = R"(\\ast\{ *[0-9]*\.[0-9][0-9]\})";
    const std::regex last_bar(R"(\\NOTes\\qu c)" + skip + R"(\\shlft8\{\\zcu b\}\\qu d)" + skip +
                         R"(\\shlft8\{\\zcu c\}\\qu e%)");
    bool found = false;
    for (std::size_t at = 0; at + 1 < lines.size() && !found; ++at)
        found = std::regex_match(lines[at], last_bar) && lines[at + 1] == "\\qu f\\en%";
    EXPECT_TRUE(found) << joined(lines);
}

}  // namespace
