// Whole runs of small one-staff scores (kora, then korb) and the exact note
// groups they give: how eighths and sixteenths are beamed in each meter, what
// breaks a beam, forced directions and two beamed voices on one staff.
// Every note stands at one pitch in a beam, so each slope is 0 and the beam's
// level is the notes' own level, whatever the system's width.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using Lines = std::vector<std::string>;

// One treble staff, no pickup, key of C, one page of one system.
std::string treble(const char* meter) {
    return std::string("1 1 ") + meter + " " + meter + " 0 0 1 1 20 0\nFlute\nt\n./\n";
}

Lines split_lines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

bool opens_group(const std::string& l) {
    static const char* names[] = {"notss", "notes", "Notes", "NOtes", "NOTes", "NOTEs", "NOTES", "NOTEZ"};
    for (const char* n : names)
        if (l.rfind(std::string("\\") + n, 0) == 0) return true;
    return false;
}

bool ends_with(const std::string& l, const std::string& tail) {
    return l.size() >= tail.size() && l.compare(l.size() - tail.size(), tail.size(), tail) == 0;
}

// The note groups of the piece's bars: each from the line that opens it to
// the line that ends with "\en%".
Lines note_groups(const std::string& score) {
    kortest::ScratchDir dir;
    kortest::write_file("piece.kor", score);
    const kortest::RunResult first = kortest::run_program(KORA_EXE, "", "piece\n");
    EXPECT_EQ(first.status, 0) << first.output;
    const kortest::RunResult second = kortest::run_program(KORB_EXE, "", "");
    EXPECT_EQ(second.status, 0) << second.output;
    Lines groups;
    bool in_bars = false, in_group = false;
    for (const std::string& l : split_lines(kortest::read_file("piece.tex"))) {
        if (l.rfind("% Bar count", 0) == 0) in_bars = true;
        if (in_bars && (in_group || opens_group(l))) {
            groups.push_back(l);
            in_group = !ends_with(l, "\\en%");
        }
    }
    return groups;
}

struct BeamCase {
    const char* what;
    std::string score;
    Lines groups;
};

TEST(AcceptanceBeams, AutomaticBeamsAndTheirText) {
    const BeamCase cases[] = {
        // Two half-bar beams; the second beam's end fills the line to column
        // 70, so "\en" starts a line of its own.
        {"4/4, eight eighths", treble("4 4") + "g84 g g g g g g g /\n",
         {R"(\NOtes\ibu1g0\qb1g\qb1g\qb1g\tbu1\qb1g\ibu1g0\qb1g\qb1g\qb1g\tbu1\qb1g%)", R"(\en%)"}},
        {"3/4, six eighths: one beam", treble("3 4") + "g84 g g g g g /\n",
         {R"(\NOtes\ibu1g0\qb1g\qb1g\qb1g\qb1g\qb1g\tbu1\qb1g\en%)"}},
        {"6/8, six eighths: two beams of three", treble("6 8") + "g84 g g g g g /\n",
         {R"(\NOtes\ibu1g0\qb1g\qb1g\tbu1\qb1g\ibu1g0\qb1g\qb1g\tbu1\qb1g\en%)"}},
        // Sixteenths by quarters, in a group of step 4 that reaches column 72
        // exactly; the eighths of the second half in one beam of their own.
        {"4/4, a sixteenth run then eighths", treble("4 4") + "g14 g g g g g g g g8 g g g /\n",
         {R"(\Notes\ibbu1g0\qb1g\qb1g\qb1g\tbu1\qb1g\ibbu1g0\qb1g\qb1g\qb1g\tbu1\qb1g%)", R"(\en%)",
          R"(\NOtes\ibu1g0\qb1g\qb1g\qb1g\tbu1\qb1g\en%)"}},
        {"4/4, single eighths between quarters stay unbeamed", treble("4 4") + "g44 g8 g4 g4 g8 /\n",
         {R"(\NOTes\qu g\en%)", R"(\NOtes\cu g\en%)", R"(\NOTes\qu g\qu g\en%)", R"(\NOtes\cu g\en%)"}},
        {"2/4, a rest ends the beam and leaves a single eighth", treble("2 4") + "g84 g r8 g /\n",
         {R"(\NOtes\ibu1g0\qb1g\tbu1\qb1g\ds\cu g\en%)"}},
        // The sixteenths add a line ("\n") and take it away ("\t"); the beam
        // runs on through the three note groups of the bar.
        {"3/8, eighth, two sixteenths, eighth", treble("3 8") + "g84 g1 g g8 /\n",
         {R"(\NOtes\ibu1g0\qb1g\en%)", R"(\Notes\nbbu1\qb1g\tbbu1\qb1g\en%)", R"(\NOtes\tbu1\qb1g\en%)"}},
    };
    for (const BeamCase& c : cases) EXPECT_EQ(note_groups(c.score), c.groups) << c.what;
}

TEST(AcceptanceBeams, DirectionsOfBeams) {
    const BeamCase cases[] = {
        {"high notes: stems down", treble("2 4") + "g85 g g g /\n",
         {R"(\NOtes\ibl1{'g}0\qb1g\qb1g\qb1g\tbl1\qb1g\en%)"}},
        {"a forced beam keeps its \"u\"", treble("2 4") + "[u g85 g g g ] /\n",
         {R"(\NOtes\ibu1{'g}0\qb1g\qb1g\qb1g\tbu1\qb1g\en%)"}},
        // The staff's first voice beams down, its second voice up, whatever
        // their pitches; the second voice has the number 2 (one staff).
        {"two voices on a staff", treble("2 4") + "c85 c c c //\ng84 g g g /\n",
         {R"(\NOtes\ibl1{'c}0\qb1c\qb1c\qb1c\tbl1\qb1c\nextvoice\ibu2g0\qb2g\qb2g%)", R"(\qb2g\tbu2\qb2g\en%)"}},
    };
    for (const BeamCase& c : cases) EXPECT_EQ(note_groups(c.score), c.groups) << c.what;
}

}  // namespace
