// Whole runs of both programs on small scores with the marks around notes:
// ornaments and trills, dynamics, figured bass, arpeggios, and grace groups
// before and after their notes with the slurs that join them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/whole_run.hpp"

namespace {

using kortest::holds_block;
using kortest::joined;
using kortest::Lines;

const char* const piano = "1 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\nt\n./\n";
// Two staves of one instrument, bass below treble.
const char* const grand = "2 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\nbt\n./\n";

struct PassResult {
    Lines tex;
    std::string console;   // what korb printed
};

PassResult both_passes(const std::string& score) {
    kortest::BothPasses run = kortest::run_both_passes(score, "marks");
    EXPECT_EQ(run.first.status, 0) << run.first.output;
    EXPECT_EQ(run.second.status, 0) << run.second.output;
    return {run.tex, run.second.output};
}

struct ScoreCase {
    const char* what;
    std::string score;
    Lines block;   // consecutive lines of the result
};

void expect_blocks(const ScoreCase* begin, const ScoreCase* end) {
    for (const ScoreCase* c = begin; c != end; ++c) {
        PassResult run = both_passes(c->score);
        EXPECT_TRUE(holds_block(run.tex, c->block)) << c->what << "\n" << joined(run.tex);
    }
}

// Quarter notes on a treble staff: stem up below the middle line (level 35),
// so signs above go over the stem: level max(L + 8, 40) before the sign's own
// adjustment.
TEST(MarksScores, OrnamentsAndTrills) {
    const ScoreCase cases[] = {
        {"fermata, trill, shake and staccato", std::string(piano) + "c44 of d oT e ot f o. /\n",
         {R"(\NOTes\fermataup{'e}\qu{`c}\Trille{'g}{1.0}\qu{`d}\shake{'g}\qu{`e}%)",
          R"(\lpz f\qu f\en%)"}},
        // ">" moved down by 9 turns into the low accent, 3 lower; "m" moved up
        // by 2; the fermata below sits at min(L, 32); "Tt" with its length
        {"shifted signs and the other trill", std::string(piano) + "c44 o>-9 d om+2 e ofd f oTt2.5 /\n",
         {R"(\NOTes\lsf{'b}\qu{`c}\mordent{''b}\qu{``d}\fermatadown e\qu e%)",
          R"(\trille{'g}{2.5}\qu{`f}\en%)"}},
        // the trill letters alone; editorial accidentals 2, 1 and 2 above the level
        {"tr and editorial accidentals", std::string(piano) + "c44 oT0 d oes e oef f oen /\n",
         {R"(\NOTes\zcharnote{'g}{\it tr}\qu{`c}\esharp{''b}\qu{``d}\eflat{''a}%)",
          R"(\qu{``e}\enat{''b}\qu{``f}\en%)"}},
        // dynamics under rests and fermatas over them follow the rest as drawn
        {"marks on rests", std::string(piano) + "c44 r4 Dp of r+4 of c /\n",
         {R"(\NOTes\qu c\zcharnote{`g}{\p}\fermataup{''e}\qp\fermataup f%)", R"(\raise4\internote\qp\qu{`c}\en%)"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

// A dynamic goes at min(level - 1, middle line - 4) - 5 under an up stem,
// with the vertical shift added and the horizontal one as an offset around it.
TEST(MarksScores, DynamicsWithTheirShifts) {
    const ScoreCase cases[] = {
        {"ff, p moved, mf raised", std::string(piano) + "c44 Dff d Dp-2+1.5 e Dmf+3 f /\n",
         {R"(\NOTes\zcharnote{`d}{\ff}\qu{'c}\roffset{1.5}{\zcharnote{`c}{\p}}\qu{'d}%)",
          R"(\zcharnote{b}{\mf}\qu e\qu f\en%)"}},
        // a second mark on one note, moved along it, is written too, in the order given
        // (its octave mark now relative to the first)
        {"p, then f later under a whole note", std::string(piano) + "c04 Dp Df+0+1.5 /\n",
         {R"(\NOTES\zcharnote{`d}{\p}\roffset{1.5}{\zcharnote{d}{\f}}\wh{'c}\en%)"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

// Figures under the bass at their notes (one floating an eighth after the
// third note's start, so half a column before the fourth); an arpeggio from the
// bass c to the treble c across the staves.
// A shifted ornament keeps its shift wherever the note lies: below level 0 (a first
// note with no octave digit), and on a rest that takes the upper voice's place.
TEST(MarksScores, ShiftedOrnamentsBelowLevelZeroAndOnUpperVoiceRests) {
    struct Case { const char* what; std::string score; const char* text; };
    const Case cases[] = {
        // f near level 0, stem up: the mark goes at max(L + 2, 35 + 5) = 40, + 3
        // gives level 41, octave 2 after octave 0
        {"treble", "1 1 3 4 3 4 0 0 1 1 20 0.0\nPiano\nt\n./\nf4 ou+3 e4 d4 /\n", R"(\upz{''a})"},
        {"fermata", "1 1 3 4 3 4 0 0 1 1 20 0.0\nPiano\nt\n./\nf4 of+3 e4 d4 /\n", R"(\fermataup{''a})"},
        // the rest is drawn 4 below the middle line; the fermata at max(31 + 2, 40) - 2
        // = 38, + 3 gives 41, octave 2 after the c of octave 1
        {"rest of a two-voice staff", std::string(piano) + "c45 r4 of+3 e f //\nc44 d e f /\n",
         R"(\ql{'c}\fermataup{'a}\lower4\internote\qp)"},
    };
    for (const Case& c : cases) {
        const std::string bar = kortest::bar_text(both_passes(c.score).tex, 1);
        EXPECT_NE(bar.find(c.text), std::string::npos) << c.what << "\n" << bar;
    }
}

// The beam's ornament level for a chord note's ornament holds in every bar of a block.
TEST(MarksScores, ChordNoteOrnamentInABeamInALaterBar) {
    const Lines tex = both_passes(std::string(piano) + "g85 zc4 o+ a b a g4 a | g85 zc4 o+ a b a g4 a /\n").tex;
    for (int bar : {1, 2}) {
        EXPECT_NE(kortest::bar_text(tex, bar).find(R"(\ptr{'f}\zq{``c})"), std::string::npos)
            << "bar " << bar << "\n" << joined(tex);
    }
}


// A trill on a chord note keeps the length written for it, beside a trill on
// the main note or on another chord note.
TEST(MarksScores, TrillOnAChordNoteKeepsItsOwnLength) {
    const std::string main_too = kortest::bar_text(both_passes(std::string(piano) + "c44 oT2 ze oT3 d e f /\n").tex, 1);
    EXPECT_NE(main_too.find(R"({3.0}\zq)"), std::string::npos) << main_too;
    EXPECT_NE(main_too.find(R"({2.0}\qu)"), std::string::npos) << main_too;
    const std::string two = kortest::bar_text(both_passes(std::string(piano) + "c44 ze oT2 zg oT3 d e f /\n").tex, 1);
    EXPECT_NE(two.find(R"({2.0}\zq)"), std::string::npos) << two;
    EXPECT_NE(two.find(R"({3.0}\zq)"), std::string::npos) << two;
}
// Only the fermata of a rest that fills the bar waits for the rest at the bar
// line; its other ornaments stand in the bar's group. A whole-bar rest that is
// not centred keeps its fermata in place: above the middle line at 40 - 2.
TEST(MarksScores, WholeBarRestKeepsItsOrnaments) {
    const ScoreCase cases[] = {
        {"centred rest", std::string(piano) + "c4 d e f r0 of ot c4 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTES\shake{'g}\en%)",
          R"(\def\atnextbar{\znotes\centerbar{\pause\fermataup7}&\en}%)"}},
        {"multibar rest with repeated ornaments", std::string(piano) + "c4 d e f of ot: rm3 /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTES\shake{'g}\en%)", R"(\def\atnextbar{\znotes\mbrest{3}{0}0\en}%)"}},
        {"rest kept in place", std::string(piano) + "c4 d e f r0o of c4 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTES\Fermataup{'e}\pause\en%)", "% Bar count 3"}},
        {"blind rest", std::string(piano) + "c4 d e f r0b of c4 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTES\Fermataup{'e}\sk\en%)", "% Bar count 3"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

// A literal TeX string after a voice's last note of a block stands before its
// first note of the next block, as when it opens that line; a second voice's
// string goes to the staff's first voice when the next block has no second
// voice there. Every string before a note is written, in the order given.
TEST(MarksScores, LiteralTexAfterTheLastNoteOfABlock) {
    const ScoreCase cases[] = {
        {"both staves", "2 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\ntt\n./\n"
                        "c44 d e f \\sk\\ /\nc44 d e f \\hsk\\ /\nc44 d e f /\nc44 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTes\sk\qu c\qu d\qu e\qu f|\hsk\qu c\qu d\qu e\qu f\en%)"}},
        {"second voice, still there", std::string(piano) + "c44 d e f //\nd44 e f g \\sk\\ /\nc44 d e f //\nd44 e f g /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTes\ql c\ql d\ql e\ql f\nextvoice\sk\qu d\qu e\qu f\qu g\en%)"}},
        {"second voice, gone", std::string(piano) + "c44 d e f //\nd44 e f g \\sk\\ /\nc44 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTes\sk\qu c\qu d\qu e\qu f\en%)"}},
        {"carried and own", std::string(piano) + "c44 d e f \\sk\\ /\n\\hsk\\ c44 d e f /\n",
         {"% Bar count 2", R"(\xbar)", R"(\NOTes\sk\hsk\qu c\qu d\qu e\qu f\en%)"}},
        {"two before one note", std::string(piano) + "c44 d \\sk\\ \\hsk\\ e f /\n",
         {R"(\NOTes\qu c\qu d\sk\hsk\qu e\qu f\en%)"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

TEST(MarksScores, FiguresAndAnArpeggioAcrossTheStaves) {
    PassResult run = both_passes(std::string(grand) + "c44 ? 6 d #6 e x18#6 f 7 /\nc44 ? d e f /\n");
    // one system on the page: the staves stand 10 apart
    EXPECT_TRUE(holds_block(run.tex, {R"(\stafftopmarg0pt\staffbotmarg5\Interligne\interstaff{10}\relax)"}));
    // levbot = 29 - 23 - 20 + 3 = -11; span (29 - 35) + 11 + 4 = 9, odd
    EXPECT_TRUE(holds_block(run.tex, {R"(\NOTes\Figu{0}{6}\ql{''C}\Figu{-1}{\fsmsh}\Figu{0}{6}\ql D\ql E%)",
                                      R"(\off{-.50\noteskip}\Figu{-1}{\fsmsh}\Figu{0}{6}\off{.50\noteskip}%)",
                                      R"(\Figu{0}{7}\ql F|\arpeggio{-11}5\qu c\qu d\qu e\qu f\en%)"}))
        << joined(run.tex);
    EXPECT_NE(run.console.find("xinsnow,levar1,ncmar1,levbot,nolev,ncm:\n 10.0   29   23  -11   29   35\n"),
              std::string::npos)
        << run.console;
}

// Figures in both bars of one block: each bar writes its own, and a floating
// figure a quarter after b stands with the figure of c at c's column.
TEST(MarksScores, FiguresInEveryBarOfABlock) {
    PassResult run = both_passes("1 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\nb\n./\nc44 6 d e f 7 g 5 a b x14#6 c 4 /\n");
    EXPECT_TRUE(holds_block(run.tex, {R"(\NOTes\Figu{0}{6}\ql{''C}\ql D\ql E\Figu{0}{7}\ql F\en%)"})) << joined(run.tex);
    EXPECT_TRUE(holds_block(run.tex, {R"(\NOTes\Figu{0}{5}\ql{''G}\ql{'A}\ql B\Figu{-1}{\fsmsh}\Figu{0}{6}%)",
                                      R"(\Figu{0}{4}\ql C\en%)"}))
        << joined(run.tex);
}

TEST(MarksScores, ChordArpeggioAndGracesAfterTheirNotes) {
    // c with chord note g (level 26), both with "?": levbot 26 - 35 + 3, span 4;
    // e slurs to a one-note group after it, f to a group written before g
    const ScoreCase cases[] = {
        {"arpeggio, A and W groups", std::string(piano) + "c44 ? zg ? e GAsf f GWsa g /\n",
         {R"(\NOTes\raisearp{-6}2\zq{`g}\qu{'c}\islurd8{`e}\qu e\gaft{1.5}{\zcu f%)",
          R"(\tslur8f}\islurd8f\qu f\shlft8{\zcu{'a}\tslur8a}\qu{`g}\en%)"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

TEST(MarksScores, GraceRunsAndSlashedGraces) {
    // A notehead is 6 points: a one-note group is 8 points wide, a two-note
    // group 12; a run rising by one level has the slope number 5.
    const std::string score = std::string(piano) + "c44 G2Asd e d e Gxsfs c d Gl2m2sbf c e d f G2Wsa b /\n";
    PassResult run = both_passes(score);
    // bar 1: a beamed group after c ends the slur from c; a slashed f sharp
    // slurred to the last c
    EXPECT_TRUE(holds_block(run.tex, {R"(\NOTes\islurd8c\qu c\tinynotesize\off{ 8.0pt}\bsk\ibu0d5\zqb0d%)",
                                      R"(\off{6.0pt}\tbu0\tslur8e\zqb0e\normalnotesize\off{-14.0pt}\sk\qu d\qu e%)",
                                      R"(\shlft8{\islurd8f\bigsh f\grcu f\off{-\noteskip}}\tslur8c\qu c\en%)"}))
        << joined(run.tex);
    // bar 2: a doubly beamed run with stems down before e, and the group after
    // the bar's last note in a note group of its own
    EXPECT_TRUE(holds_block(run.tex, {R"(\NOTes\qu d\tinynotesize\off{-12.0pt}\ibbl0b5\isluru8b\bigfl b\zqb0b%)",
                                      R"(\off{6.0pt}\tbl0\zqb0c\normalnotesize\off{6.0pt}\tslur8e\qu e\qu d%)",
                                      R"(\islurd8f\qu f\en%)",
                                      R"(\znotes\tinynotesize\off{-12.0pt}\ibu0{'a}5\zqb0a\off{6.0pt}\tbu0%)",
                                      R"(\tslur8b\zqb0b\normalnotesize\off{6.0pt}\en%)"}))
        << joined(run.tex);
}

TEST(MarksScores, GraceSlurUnderAnUpGroupAndABadAccidental) {
    // the main note's stem points down below an up group: the slur ends with \ts
    PassResult slurred = both_passes(std::string(piano) + "Gsb5 c45 d e f /\n");
    EXPECT_TRUE(holds_block(slurred.tex, {R"(\NOTes\shlft8{\islurd8{''b}\zcu b}\ts8{`c}{-.6}\ql c\ql d\ql e\ql f\en%)"}))
        << joined(slurred.tex);
    // a doubled natural has no sign: the warning, and the group goes on
    PassResult bad = both_passes(std::string(piano) + "Gb5nn c45 d e f /\n");
    EXPECT_TRUE(holds_block(bad.tex, {R"(\NOTes\shlft8{\big{''b}\zcu b}\ql{`c}\ql d\ql e\ql f\en%)"}))
        << joined(bad.tex);
    EXPECT_NE(bad.console.find("\nbad accidental: 7\n"), std::string::npos) << bad.console;
}

}  // namespace
