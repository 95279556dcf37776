// Whole runs on scores whose input would once have been cut or dropped without
// a word: each is now refused with a message, or goes on with a warning line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/whole_run.hpp"

namespace {

using kortest::BothPasses;
using kortest::run_both_passes;

// One treble staff in 4/4, one page of one system; `path` is the path line.
std::string header(const std::string& path = "./") { return "1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n" + path + "\n"; }

// One page of 100 systems, a bar each: far more than a page can hold.
std::string hundred_systems() {
    // The header is the one header() gives except for its tenth number, 100 systems in place of 1.
    std::string score = "1 1 4 4 4 4 0 0 1 100 20 0\nPiano\nt\n./\n";
    // Ten bars of ten characters and the slash make a line of 101 characters. All 100 bars on one
    // line would pass the 128-character limit, and the run would be refused for that instead of
    // for the full page.
    for (int block = 0; block < 10; ++block) {
        for (int bar = 0; bar < 10; ++bar) score += "c44 d e f ";
        score += "/\n";
    }
    return score;
}

bool shows_line(const std::string& console, const std::string& line) {
    // The added newlines let the first and last lines match too, and make the match cover a whole
    // line: "Return code 1" is not found in "Return code 10".
    return ("\n" + console + "\n").find("\n" + line + "\n") != std::string::npos;
}

TEST(NothingLost, RefusedInputStopsKoraAndWritesNothing) {
    struct Case { std::string score; std::string line; };
    const Case cases[] = {
        {header() + "c4 d e f " + std::string(120, ' ') + "/\n",
         "ERROR in line 5, bar 1: Line is longer than 128 characters"},
        {"1 1 4 4 40000000000000004 4 0 0 1 1 20 0\nPiano\nt\n./\nc0 /\n",
         "Number in header is too big: 40000000000000004"},
        {"1 1 4 4 4 -3 0 0 1 1 20 0\nPiano\nt\n./\nc0 /\n", "Printed meter in header cannot be printed"},
        {"1 1 4 4 99999 4 0 0 1 1 20 0\nPiano\nt\n./\nc0 /\n", "Printed meter in header cannot be printed"},
        {header() + "Dp d44 e f g /\n", "ERROR in line 5, bar 1: Cannot put dynamic mark before first note in line"},
        {header() + "c0 /\nTt\nA late title\nc0 /\n", "ERROR in line 6, bar 2: Titles must be in the first input block"},
        // a page korb would print with \interstaff{***}
        {hundred_systems(), "Page 1 cannot hold its 100 systems: give more pages or a taller page"},
        {header() + "h1 c0 /\n", "Page 1 cannot hold its 1 system: give more pages or a taller page"},
        {"1 1 4 4 4 4 0 0 1 1 1 0\nPiano\nt\n./\nh1000000000 c0 /\n",
         "Page 1 is too tall to lay out: give a lower page height"},
        // korb could not read these
        {header() + "c4 x3n+9 d e f /\n", "ERROR in line 5, bar 1: You entered an invalid note value"},
        {header() + "Aa99999 c0 /\n", "ERROR in line 5, bar 1: Bar-line factor after \"Aa\" must be from 0.001 to 9.999"},
        {header() + "AI0 c0 /\n", "ERROR in line 5, bar 1: Spacing factor after \"AI\" must be from 0.001 to 1000"},
    };
    for (const Case& c : cases) {
        const BothPasses run = run_both_passes(c.score);
        EXPECT_EQ(run.first.status, 1) << c.score;
        EXPECT_TRUE(shows_line(run.first.output, c.line)) << run.first.output;
        EXPECT_TRUE(shows_line(run.first.output, "Return code 1")) << run.first.output;
        // Neither pass may leave a result behind, not even a partial one.
        EXPECT_TRUE(run.tex.empty());
    }
}

TEST(NothingLost, CutTextsWarnNamingTheLineAndTheRunGoesOn) {
    const std::string name(85, 'n');
    const std::string score = "1 1 4 4 4 4 0 0 1 1 20 0\n" + name + "\nt\n./\n" + "Tt\n" + std::string(61, 't') +
                              "\nh\n" + std::string(81, 'h') + "\nc0 /\n";
    const BothPasses run = run_both_passes(score);
    EXPECT_EQ(run.first.status, 0) << run.first.output;
    EXPECT_EQ(run.second.status, 0) << run.second.output;
    EXPECT_TRUE(shows_line(run.first.output, "WARNING: Instrument name in line 2 is cut to 79 characters"));
    EXPECT_TRUE(shows_line(run.first.output, "WARNING: Title text in line 6 is cut to 60 characters"));
    EXPECT_TRUE(shows_line(run.first.output, "WARNING: Header text in line 8 is cut to 80 characters"));
    EXPECT_FALSE(run.tex.empty());
}

TEST(NothingLost, SlurOrTieLeftOpenWarnsWithItsBar) {
    // `warnings` holds all the expected warning lines in order, each with its newline; empty means
    // that none may appear.
    struct Case { std::string music; std::string warnings; };
    // A whole note such as c0 fills a 4/4 bar, so what follows it belongs to bar 2. In the case
    // with sA, the second block closes only the named slur, which leaves the plain s of bar 1
    // open.
    const Case cases[] = {
        {"c0 s /\n", "WARNING: Slur opened in bar 1 (line 5) is never closed\n"},
        {"c2 d t | c0 /\n", "WARNING: Tie opened in bar 1 (line 5) is never closed\n"},   // d ends bar 1
        {"c0 ( d0 /\n", "WARNING: Slur opened in bar 2 (line 5) is never closed\n"},   // "(": on the next note
        {"c0 | d0 ( /\n", "WARNING: Slur opened after the last note (line 5) is never closed\n"},
        {"c0 | d2 ( d /\n", "WARNING: Slur opened in bar 2 (line 5) is never closed\n"},
        {"c0 sA s /\nc0 sA /\n", "WARNING: Slur opened in bar 1 (line 5) is never closed\n"},
        {"c0 s /\nc0 s /\n", ""},           // closed in the next block
        {"c2 t c t | c0 s c0 s /\n", ""},
    };
    for (const Case& c : cases) {
        const BothPasses run = run_both_passes(header() + c.music);
        EXPECT_EQ(run.first.status, 0) << run.first.output;
        EXPECT_EQ(run.second.status, 0) << run.second.output;
        // Collecting every warning and comparing the whole text also catches an extra or repeated
        // one, which a search for the expected line would miss.
        std::string warnings;
        for (const std::string& l : kortest::split_lines(run.first.output))
            if (l.rfind("WARNING", 0) == 0) warnings += l + "\n";
        EXPECT_EQ(warnings, c.warnings) << c.music;
    }
}

// Literal TeX after the last note of the piece ends the last bar, before the
// closing lines, as one after a block's last note goes before the next note.
TEST(NothingLost, LiteralAfterTheLastNoteEndsThePiece) {
    const kortest::Lines tex = kortest::engrave(header() + "c44 d e f /\nc44 d e f \\sk\\ /\n");
    // The three lines must be consecutive, which pins the literal between the end of the last
    // notes and the closing line.
    EXPECT_TRUE(kortest::holds_block(tex, {"\\NOTes\\qu c\\qu d\\qu e\\qu f\\en%", "\\sk%", "\\Endpiece"}));
    // With literals at the end of both staves, neither may displace the other: they come out in
    // the order of the input.
    const kortest::Lines two = kortest::engrave("2 1 4 4 4 4 0 0 1 1 20 0\nPiano\nbt\n./\n"
                                                "c44 d e f \\a\\ /\nc45 d e f \\b\\ /\n");
    EXPECT_TRUE(kortest::holds_block(two, {"\\a%", "\\b%", "\\Endpiece"}));
    // Here "//" separates two voices of one staff, and the literal hangs on the second voice
    // alone.
    const kortest::Lines voices = kortest::engrave(header() + "c44 d e f //\ne44 f g a \\b\\ /\n");
    EXPECT_TRUE(kortest::holds_block(voices, {"\\b%", "\\Endpiece"}));
}

TEST(NothingLost, LongPathIsTakenWhole) {
    // Must come before any file is made, as all the names below are relative.
    kortest::ScratchDir dir;
    // 45 characters, so a path cut at forty would lose the end of the name and the slash after it.
    const std::string folder = "a-folder-name-well-past-forty-characters-long";
    std::filesystem::create_directory(folder);
    kortest::write_file("tune.kor", header("./" + folder + "/") + "c0 /\n");
    // The score's name is given as console input here, not as an argument. korb then gets no name
    // at all and works from what kora left, so a failure here ends the test.
    ASSERT_EQ(kortest::run_program(KORA_EXE, "", "tune\n").status, 0);
    ASSERT_EQ(kortest::run_program(KORB_EXE, "", "").status, 0);
    EXPECT_TRUE(kortest::file_exists(folder + "/tune.tex"));
    // The name a cut would give: the folder's first forty characters run together with the file
    // name, beside the folder instead of in it.
    EXPECT_FALSE(kortest::file_exists("a-folder-name-well-past-forty-characterstune.tex"));
}

}  // namespace
