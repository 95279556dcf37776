// Realistic scores through both programs where the note reader, the time grid,
// the beams, the slurs and the note writers must agree: each case shows a value
// that one of them hands to another.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "support/test_dirs.hpp"

namespace {

using Lines = std::vector<std::string>;

const char* const violin = "1 1 4 4 4 4 0 0 1 1 20 0\nViolin\nt\n./\n";
const char* const duo = "2 2 4 4 4 4 0 0 1 1 20 0\nFlute\nOboe\ntt\n./\n";

Lines split_lines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Engraved {
    int status = -1;
    std::string console;
    Lines tex;
};

// Runs both passes on the score; the TeX lines are empty when korb wrote none.
Engraved engrave(const std::string& score) {
    kortest::ScratchDir dir;
    kortest::write_file("piece.kor", score);
    kortest::RunResult first = kortest::run_program(KORA_EXE, "", "piece\n");
    EXPECT_EQ(first.status, 0) << first.output;
    kortest::RunResult second = kortest::run_program(KORB_EXE, "", "");
    Engraved run{second.status, second.output, {}};
    if (kortest::file_exists("piece.tex")) run.tex = split_lines(kortest::read_file("piece.tex"));
    return run;
}

bool holds_block(const Lines& lines, const Lines& block) {
    for (std::size_t at = 0; at + block.size() <= lines.size(); ++at)
        if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<std::ptrdiff_t>(at))) return true;
    return false;
}

std::string joined(const Lines& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

struct ScoreCase {
    const char* what;
    std::string score;
    Lines block;   // consecutive lines of the result
};

void expect_blocks(const ScoreCase* begin, const ScoreCase* end) {
    for (const ScoreCase* c = begin; c != end; ++c) {
        Engraved run = engrave(c->score);
        EXPECT_EQ(run.status, 0) << c->what << "\n" << run.console;
        EXPECT_TRUE(holds_block(run.tex, c->block)) << c->what << "\n" << joined(run.tex);
    }
}

// A triplet of quarters c d e (levels 29, 30, 31) in one system of one bar:
// each note is sqrt(16/3 / 2) = 1.63 natural units from the next (the group
// factor 0.58 of a column of 2.83), so the number stands over the middle note
// at 1.63; the beam, stems up, lies at the mean level d with slope 0, and the
// number goes 3 levels below the middle note less 0.9, on g (level 26). Where
// the triplet stands does not depend on another staff playing at its start.
TEST(AuditNotes, TripletBesideAnotherStaff) {
    const ScoreCase cases[] = {
        {"triplet alone", std::string(violin) + "c44x3 d e f4 g2 /\n",
         {"\\NOTes\\multnoteskip{0.58}\\xnum{1.63}{`g}3\\ibu1{'d}0\\qb1c\\qb1d\\tbu1\\qb1e%"}},
        {"triplet under a quarter of the upper staff", std::string(duo) + "c44x3 d e f4 g2 /\nc44 d e f /\n",
         {"\\NOTes\\multnoteskip{0.58}\\xnum{1.63}{`g}3\\ibu1{'d}0\\qb1c\\qb1d\\tbu1\\qb1e&%",
          "\\multnoteskip{1.73}\\qu c\\en%"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

// A "(" written at the end of a voice line opens the slur on that voice's first
// note in the next block: the slur from g to f of the lower staff gets the first
// free number, 8, below the notes (g lies under the middle line), and ends on f
// with the stem down, 0.8 to the left.
TEST(AuditNotes, SlurOpenedAtTheEndOfALine) {
    Engraved run = engrave(std::string(duo) + "c44 d e f ( /\nc44 d e f /\ng44 a b c | d e f ) g /\nc44 d e f | c d e f /\n");
    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_TRUE(holds_block(run.tex, {"\\NOTes\\islurd8g\\qu g\\qu{'a}\\ql b\\ql c&\\qu c\\qu d\\qu e\\qu f\\en%"}))
        << joined(run.tex);
    EXPECT_TRUE(holds_block(run.tex, {"\\NOTes\\ql{'d}\\ql e\\ts8f{-.8}\\ql f\\ql g&\\qu c\\qu d\\qu e\\qu f\\en%"}))
        << joined(run.tex);
}

bool contains(const Lines& lines, const std::string& piece) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(piece) != std::string::npos; });
}

// A rest among the notes of an xtuplet has no duration of its own in the note
// records (the group's last note carries the whole group): it is written as the
// value its beam lines give, as a rest that begins a beam is. Three notes in an
// eighth carry two lines, so the rest is a sixteenth rest; three in a quarter
// carry one (an eighth rest); three in a half carry none and stand under a
// bracket (a quarter rest).
TEST(AuditNotes, RestInsideAnXtuplet) {
    Engraved run = engrave(std::string(violin) + "c85x3 r e f8 c4x3 r e c2x3 r e /\n");
    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_TRUE(contains(run.tex, "\\qb1c\\qs\\tbl1\\qb1e")) << joined(run.tex);
    EXPECT_TRUE(contains(run.tex, "\\qb1c\\ds\\tbl1\\qb1e\\en%")) << joined(run.tex);
    EXPECT_TRUE(contains(run.tex, "\\qp\\ql e\\en%")) << joined(run.tex);
    // The last note of the group, which carries the group's value, may be the
    // rest: still a sixteenth, after the beam's end.
    Engraved last = engrave(std::string(violin) + "c85x3 d r f8 g4 a2 /\n");
    EXPECT_TRUE(contains(last.tex, "\\qb1d\\tbl1\\qs")) << joined(last.tex);
}

// A beam that holds only rests (a forced beam over two eighth rests, a triplet
// of rests) writes each rest once, at the value its beam lines give, and no beam
// at all; the notes after it are written as usual.
TEST(AuditNotes, BeamOfRestsOnly) {
    const ScoreCase cases[] = {
        {"forced beam over two rests", std::string(violin) + "[ r8 r ] c44 d e /\n",
         {"\\NOtes\\ds\\ds\\en%", "\\NOTes\\qu c\\qu d\\qu e\\en%"}},
        {"triplet of rests", std::string(violin) + "r8x3 r r f84 g4 a2 /\n",
         {"\\NOtes\\cu f\\en%", "\\NOTes\\qu g\\en%", "\\NOTEs\\hu{'a}\\en%"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
    Engraved run = engrave(std::string(violin) + "r8x3 r r f84 g4 a2 /\n");
    EXPECT_TRUE(contains(run.tex, "\\qs\\qs\\qs\\en%")) << joined(run.tex);
}

// The beam lines at a beam's first and last note look past a rest to the note
// beyond it, but never past the beam's ends: a beam of a rest and one note adds
// or ends no lines, and ends once.
TEST(AuditNotes, RestAtTheEdgeOfABeam) {
    const ScoreCase cases[] = {
        {"rest, then note", std::string(violin) + "c44 [ r8 d ] e4 [ f8 r ] /\n",
         {"\\NOtes\\ds\\ibu1d0\\tbu1\\qb1d\\en%", "\\NOTes\\qu e\\en%", "\\NOtes\\ibu1f0\\qb1f\\tbu1\\ds\\en%"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

// Six notes in a quarter in a staff's first voice against two triplets of eighths
// in its second voice, under a staff of eighths: the second triplet starts inside the
// stretch already cut for the six, and still gets a note group of its own.
TEST(AuditNotes, XtupletStartingInsideAnother) {
    Engraved run = engrave(std::string(duo) + "c45x6 d e f g a b4 c2 //\nc85x3 d e f8x3 g a g4 a2 /\n"
                                               "c84 d e f g a b c /\n");
    EXPECT_EQ(run.status, 0) << run.console;
    EXPECT_TRUE(contains(run.tex, "\\qb3c\\qb3d\\tbu3\\qb3e")) << joined(run.tex);
    EXPECT_TRUE(contains(run.tex, "\\qb3f\\qb3g\\tbu3\\qb3{'a}")) << joined(run.tex);
}

}  // namespace
