// Whole runs of kora on small scores of the kind musicians write: several
// staves, second voices, pickups, chords, xtuplets, grace notes, marks and
// block commands. Each test checks the console and the layout records of
// "kortex.dat" against values worked out by hand from the layout rules.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

const std::string start =
    "\nThis is kora, Version 1.43, 15 November 98\n\n"
    "Please type a basename (<9 characters, no dots): \n";
const std::string done = "Done with first pass.  Now run korb.\n";

// Weight of a time step of d units.
float w(float d) { return std::sqrt(d / 2.0f); }

// The numbers of line n (from 1) of a text.
std::vector<double> numbers_of_line(const std::string& text, int n) {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    std::istringstream in(line);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// The line n (from 1) of a text.
std::string line_of(const std::string& text, int n) {
    std::istringstream lines(text);
    std::string line;
    for (int i = 0; i < n; ++i) std::getline(lines, line);
    return line;
}

// Close enough for a field printed with about `digits` significant digits.
void expect_close(double got, double want, int digits, const std::string& what) {
    const double tol = std::fabs(want) * std::pow(10.0, 1 - digits) + 1e-6;
    EXPECT_NEAR(got, want, tol) << what;
}

// One page line: systems on the page, max(0, D / 2), (E + 4) x F.
struct PageExpect {
    int systems;
    float vfill;
    float interstaff;
};

// The three records of one system.
struct SystemExpect {
    int firstbar;
    float spu;
    int nbars;
    float natural, fixed, alpha, scale, indent;
    int classmask;
};

// Checks the page lines and system records of "kortex.dat" (page lines from line 6).
void expect_layout(const std::string& dat, const std::vector<PageExpect>& pages,
                   const std::vector<SystemExpect>& systems) {
    int n = 6;
    for (const PageExpect& p : pages) {
        const auto v = numbers_of_line(dat, n);
        ASSERT_EQ(v.size(), 3u) << "page line " << n;
        EXPECT_EQ(v[0], p.systems) << "page line " << n;
        expect_close(v[1], p.vfill, 6, "vfill, line " + std::to_string(n));
        expect_close(v[2], p.interstaff, 6, "interstaff, line " + std::to_string(n));
        ++n;
    }
    for (const SystemExpect& s : systems) {
        const std::string at = " of the system at line " + std::to_string(n);
        EXPECT_EQ(line_of(dat, n), (s.firstbar < 10 ? "    " : "   ") + std::to_string(s.firstbar)) << at;
        const auto spu = numbers_of_line(dat, n + 1);
        ASSERT_EQ(spu.size(), 1u) << at;
        expect_close(spu[0], s.spu, 6, "space per unit" + at);
        const auto r = numbers_of_line(dat, n + 2);
        ASSERT_EQ(r.size(), 7u) << at;
        EXPECT_EQ(r[0], s.nbars) << at;
        expect_close(r[1], s.natural, 4, "natural width" + at);
        expect_close(r[2], s.fixed, 4, "fixed space" + at);
        expect_close(r[3], s.alpha, 4, "alpha" + at);
        expect_close(r[4], s.scale, 4, "scale" + at);
        expect_close(r[5], s.indent, 4, "indentation" + at);
        EXPECT_EQ(r[6], s.classmask) << at;
        n += 3;
    }
    EXPECT_EQ(line_of(dat, n), "") << "the file ends after the last system";
}

// The page values of a page of s systems on nv staves (page height 740,
// music size 20, no title or header line unless h and v are given, staff
// spacing factor f).
PageExpect page(int s, int nv, bool treble, bool figures, float h = 0, float v = 0, float f = 1) {
    const float a = 0.5f + 0.25f + s + v - 1;
    const float b = static_cast<float>((nv - 1) * s);
    float c = 740.0f * 4 / 20 - (s - 1) * 4.0f - 4 * nv * s - h;
    if (treble) c -= (s - 1) * 1.6f;
    if (figures) c -= 5.7f * s;
    const float d = (c - 2.714f * b) / (1.071f * b + a);
    const float e = (2.714f * a + 1.071f * c) / (1.071f * b + a);
    return PageExpect{s, std::max(0.0f, 0.5f * d), (e + 4.0f) * f};
}

struct ScoreRun {
    kortest::RunResult run;
    std::string dat;
};

ScoreRun run_kora(const std::string& score) {
    write_file("song.kor", score);
    ScoreRun r{run_program(KORA_EXE, "", "song\n"), ""};
    if (file_exists("kortex.dat")) r.dat = read_file("kortex.dat");
    return r;
}

// Two staves for the two hands, both with a second voice; beams, dotted and
// halving pairs, xtuplets, chords, grace notes, slurs, ornaments and a dynamic.
TEST(KoraScores, KeyboardPieceWithSecondVoices) {
    ScratchDir dir;
    const ScoreRun r = run_kora(
        "2 1 4 4 4 4 0 2 0 1 20 0\nPiano\ntb\n./\n"
        "[u c8 d e f ] c4. d | c4x3 d e [ c8x3 d e ] c4,d e8 f | Dmf+3+2.5 c44 oT: d e o: f //\n"
        "r0 | r0 | r /\n"
        "c24 zc zg c | c c | c0 //\n"
        "c04 | G3m1a b c c24 s1d+5+1.5 c | c0 s1 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output, start + "\n  Bar1  Bar2  Bar3\n" + done);
    EXPECT_EQ(read_file("kortex.fig"), "    0\n");
    EXPECT_EQ(line_of(r.dat, 1), "song");
    EXPECT_EQ(line_of(r.dat, 4), "   0.25000   16   16    2");   // D major from the start
    // npages 0 and one bar a system: three systems on one page of two staves.
    EXPECT_EQ(numbers_of_line(r.dat, 5), (std::vector<double>{1, 524, 740, 3}));

    // Bar 1: four eighths, then the dotted pair 24 + 8 against two halves and
    // the whole rest of the second voice: 4 steps of 8, one of 24, one of 8.
    const float w1 = 4 * w(8) + w(24) + w(8);
    // Bar 2: a quarter triplet and an eighth triplet need room of their own
    // beyond the quarter and the eighth they fill.
    const float w2 = w(16) + 6 * w(8) + (3 * w(16.0f / 3) - w(16)) + (3 * w(8.0f / 3) - w(8));
    // Bar 3: four quarters; the bare "r" after the whole rest fills the bar again.
    const float w3 = 4 * w(16);
    const float key = 2 * 0.28f + 2.0f / 20 + 0.8f;
    const float fix1 = key + 0.72f, fix2 = key, fix3 = key + 4.5f / 20;
    const float avail1 = 524 - 0.4f - 20 * fix1, avail2 = 524 - 0.4f - 20 * fix2, avail3 = 524 - 0.4f - 20 * fix3;
    expect_layout(r.dat, {page(3, 2, true, false)},
                  {
                      {1, avail1 / (1 + w1), 1, w1, fix1, 0, 1, 0, (1 << 7) | (1 << 10)},
                      {2, avail2 / (1 + w2), 1, w2, fix2, 0, 1, 0, (1 << 7) | (1 << 9)},
                      {3, avail3 / (1 + w3), 1, w3, fix3, 0, 1, 0, 1 << 9},
                  });
}

// A melody and bass in 3/4 with a pickup, a title, a flat key, an indented
// first system and a wider bar-line factor.
TEST(KoraScores, PickupTitleAndIndentation) {
    ScratchDir dir;
    const ScoreRun r = run_kora(
        "% a little piece\n2 2 3 4 3 4 1 -1 1 2 20 0.1\nViolin\nCello\ntb\n./\n"
        "Tt\nA little piece\n"
        "Aa1.2 c44 d8 e f4 g | a b8 a g f /\n"
        "r4 c43 d e | f2 e4 /\n"
        "c84 d e f g a | G2m1f e b4 c2 /\n"
        "r2 c44 | d2 zf e4 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output, start + "\n  Bar0  Bar1  Bar2  Bar3  Bar4\n" + done);
    EXPECT_EQ(line_of(r.dat, 3), "   1.20000   6.00000   7.60000   6.00000   0.40000   0.40000   0.20000   0.50000");
    EXPECT_EQ(line_of(r.dat, 4), "   0.25000   16   16   -1");

    const float wb[] = {0, w(16), 2 * w(8) + 2 * w(16), w(16) + 4 * w(8), 6 * w(8), 3 * w(16)};
    const float x1 = wb[1] + wb[2] + wb[3], x2 = wb[4] + wb[5];
    const float key = 0.28f + 2.0f / 20 + 0.8f;
    const float fix1 = key + 0.72f, fix2 = key + 4.5f / 20;
    const float avail1 = 524 * (1 - 0.1f) - 0.4f * 3 - 20 * fix1;
    const float avail2 = 524 - 0.4f * 2 - 20 * fix2;
    // The title "Tt" takes 21 x 4 / 20 of the first page, and v = 0.4 + 0.4 without "Tc".
    expect_layout(r.dat, {page(2, 2, true, false, 21.0f * 4 / 20, 0.8f)},
                  {
                      {1, avail1 / (3 * 1.2f + x1), 3, x1, fix1, 0, 1, 0.1f, (1 << 7) | (1 << 9)},
                      {4, avail2 / (2 * 1.2f + x2), 2, x2, fix2, 0, 1, 0, (1 << 7) | (1 << 9)},
                  });
}

// Figured bass, a volta, repeats, a clef change, a key change with extra space
// and a minimum spacing, a forced line and page break, a meter change and a
// multibar rest: what each of them leaves in the layout.
TEST(KoraScores, FiguresBreaksAndChangesOfKeyAndMeter) {
    ScratchDir dir;
    const ScoreRun r = run_kora(
        "2 2 4 4 4 4 0 0 2 4 20 0\nFlute\nBass\ntb\n./\n"
        "P2 Va c44 d e f | Rd g2 a /\n"
        "c23 6 e 5 | Cb c0 6 /\n"
        "L3P2 K+0+1 W.5 X3p c44 d e f | B g2 a /\n"
        "c0 | c0 /\n"
        "m3434 c44 d e | f g a /\n"
        "c2d | c2d /\n"
        "rm2 /\n"
        "r2d /\n"
        "c44 d e /\n"
        "c2d /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output,
              start + "\n  Bar1  Bar2  Bar3  Bar4  Bar5  Bar6\nMultibar rest, bars   7-   8\n  Bar9\n" + done);
    EXPECT_EQ(read_file("kortex.fig"), "    1\n");
    EXPECT_EQ(numbers_of_line(r.dat, 5), (std::vector<double>{2, 524, 740, 4}));

    // Bars 1 to 8: quarters, halves, quarters, halves, three bars of 3/4 (the
    // multibar rest counts as one bar of one 48-unit step) and a last one.
    const float wb[] = {0, 4 * w(16), 2 * w(32), 4 * w(16), 2 * w(32), 3 * w(16), 3 * w(16), w(48), 3 * w(16)};
    // The forced break makes bar 3 start system 3; systems 1 and 2 share bars
    // 1 and 2 one each, and the last two systems share bars 3 to 8.
    const float x3 = wb[3] + wb[4] + wb[5], x4 = wb[6] + wb[7] + wb[8];
    const float c = 2.0f / 20 + 0.8f;                     // no key
    const float fix1 = c + 0.72f;                          // the first system
    const float fix2 = c + 0.28f;                          // the key change to one sharp after bar 2
    const float fix3 = 0.28f + c + 3.0f / 20 + 0.72f;      // one sharp, "X3p" in bar 3, 3/4 from bar 5
    const float fix4 = 0.28f + c + 4.5f / 20;              // the last system
    const float avail1 = 524 - 0.4f - 20 * fix1, avail2 = 524 - 0.4f - 20 * fix2;
    const float avail3 = 524 - 0.4f * 3 - 20 * fix3, avail4 = 524 - 0.4f * 3 - 20 * fix4;
    // Two pages of two systems each, both with room for the figures.
    const PageExpect p = page(2, 2, true, true);
    expect_layout(r.dat, {p, p},
                  {
                      {1, avail1 / (1 + wb[1]), 1, wb[1], fix1, 0, 1, 0, 1 << 9},
                      {2, avail2 / (1 + 0.5f + wb[2]), 1, wb[2], fix2, 0, 1, 0, 1 << 11},
                      {3, avail3 / (3 + x3), 3, x3, fix3, 0, 1, 0, (1 << 9) | (1 << 11)},
                      {6, avail4 / (3 + x4), 3, x4, fix4, 0, 1, 0, (1 << 9) | (1 << 12)},
                  });
}

// Every kind of title line and a header line on the first page, and staff
// spacing factors for the first page and for all pages.
TEST(KoraScores, TitlesAndSpacingFactorsShapeThePages) {
    ScratchDir dir;
    const ScoreRun r = run_kora(
        "1 1 4 4 4 4 0 0 2 2 20 0\nPiano\nt\n./\n"
        "Ti\nFor piano\nTt\nA Song\nTc\nA. Composer\nh\nPage header\n"
        "Ai.8I1.1 c0 /\nc0 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    // Page 1: h = (12 + 21 + 12) x 4 / 20, v = 0.4 + 0.4 + 0.2; with titles the
    // header line takes no room of its own. Page 2 has neither.
    const float h = 12.0f * 4 / 20 + 21.0f * 4 / 20 + 12.0f * 4 / 20;
    const float c = 2.0f / 20 + 0.8f;
    const float x = w(64);
    expect_layout(r.dat, {page(1, 1, true, false, h, 1.0f, 0.8f), page(1, 1, true, false, 0, 0, 1.1f)},
                  {
                      {1, (524 - 0.4f - 20 * (c + 0.72f)) / (1 + x), 1, x, c + 0.72f, 0, 1, 0, 1 << 13},
                      {2, (524 - 0.4f - 20 * (c + 4.5f / 20)) / (1 + x), 1, x, c + 4.5f / 20, 0, 1, 0, 1 << 13},
                  });
}

// A duet whose second movement is for the violin alone: the movement break
// with a new set of instruments, a macro played in the second staff, and an
// indented system that starts the movement.
TEST(KoraScores, MovementForOneOfTheInstruments) {
    ScratchDir dir;
    const ScoreRun r = run_kora(
        "2 2 4 4 4 4 0 0 1 3 20 0.15\nViolin\nCello\ntb\n./\n"
        "MR1 c0 | d0 M /\n"
        "MP1 /\n"
        "L2Mi.2n11t c44 d e f | g0 /\n"
        "c0 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output, start + "\n  Bar1  Bar2  Bar3  Bar4  Bar5\n" + done);

    const float whole = w(64), quarters = 4 * w(16);
    const float c = 2.0f / 20 + 0.8f;
    const float avail1 = 524 * (1 - 0.15f) - 0.4f * 2 - 20 * (c + 0.72f);
    const float avail2 = 524 * (1 - 0.2f) - 0.4f - 20 * c;
    const float avail3 = 524 - 0.4f * 2 - 20 * (c + 4.5f / 20);
    // The pages are laid out for the staves of the last movement.
    expect_layout(r.dat, {page(3, 1, true, false)},
                  {
                      {1, avail1 / (2 + 2 * whole), 2, 2 * whole, c + 0.72f, 0, 1, 0.15f, 1 << 13},
                      {3, avail2 / (1 + quarters), 1, quarters, c, 0, 1, 0.2f, 1 << 9},
                      {4, avail3 / (2 + 2 * whole), 2, 2 * whole, c + 4.5f / 20, 0, 1, 0, 1 << 13},
                  });
}

// n notes of one length code, as a bar of one line.
std::string run_of(const std::string& first, int n) {
    std::string bar = first;
    for (int i = 1; i < n; ++i) bar += " d";
    return bar;
}

// Short notes that would get less than the minimum room make the system
// squeeze its long notes; when even the strongest squeeze is not enough, kora warns.
TEST(KoraScores, MinimumSpacingSqueezesLongNotes) {
    const float fixed = 2.0f / 20 + 0.8f + 0.72f + 4.5f / 20;   // one system, no key
    const float avail = 524 - 0.4f * 4 - 20 * fixed;
    const float u = 4;
    {
        // Two bars of sixteenths, two of halves, and "W.9": req = 1.9 x 20 x 0.3.
        ScratchDir dir;
        const ScoreRun r = run_kora("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nW.9 " + run_of("c1", 16) + " | " +
                                    run_of("c1", 16) + " | c2 d | e f /\n");
        ASSERT_EQ(r.run.status, 0) << r.run.output;
        EXPECT_EQ(r.run.output, start + "\n  Bar1  Bar2  Bar3  Bar4\n" + done);
        const float x = 32 * w(4) + 4 * w(32);
        const float req = (0.9f + 1.0f) * 20 * 0.3f;
        const float s1 = w(4) * avail / (u + x);
        const float s2 = avail / (u / w(32) + 36);
        ASSERT_LT(s1, req);
        ASSERT_GT(s2, req);
        const float alpha = std::min(0.9f, (req - s1) / (s2 - s1));
        const float scale = std::pow(w(32), alpha);
        const float xn = 32 * std::pow(w(4), 1 - alpha) * scale + 4 * std::pow(w(32), 1 - alpha) * scale;
        expect_layout(r.dat, {page(1, 1, true, false)},
                      {{1, avail / (u + xn), 4, xn, fixed, alpha, scale, 0, (1 << 5) | (1 << 11)}});
    }
    {
        // Three bars of 32nds and one of halves: even alpha 0.9 leaves them too close.
        ScratchDir dir;
        const std::string bar = run_of("c3", 32);
        // One bar a line: the line of music goes on until its "/".
        const ScoreRun r = run_kora("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\n" + bar + " |\n" + bar + " |\n" + bar +
                                    " |\nc2 d /\n");
        ASSERT_EQ(r.run.status, 0) << r.run.output;
        EXPECT_EQ(r.run.output,
                  start + "\n  Bar1  Bar2  Bar3  Bar4\nIn system # 1 cannot meet min. space rqmt\n\n" + done);
        const float scale = std::pow(w(32), 0.9f);
        const float xn = 96 * std::pow(w(2), 0.1f) * scale + 2 * std::pow(w(32), 0.1f) * scale;
        expect_layout(r.dat, {page(1, 1, true, false)},
                      {{1, avail / (u + xn), 4, xn, fixed, 0.9f, scale, 0, (1 << 3) | (1 << 11)}});
    }
}

// Whole-bar rests in 3/4: "rp" fills the bar, and so does a bare "r" after a
// rest that filled it; the bare "r" leaves the half note as the sticky value.
TEST(KoraScores, WholeBarRestsInThreeFour) {
    ScratchDir dir;
    const ScoreRun r = run_kora("1 1 3 4 3 4 0 0 1 1 20 0\nPiano\nt\n./\nrp | r | r2d | r | c d4 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output, start + "\n  Bar1  Bar2  Bar3  Bar4  Bar5\n" + done);
    const auto system = numbers_of_line(r.dat, 9);
    ASSERT_EQ(system.size(), 7u);
    EXPECT_EQ(system[0], 5);
    expect_close(system[1], 4 * w(48) + w(32) + w(16), 4, "natural width");
    EXPECT_EQ(system[6], (1 << 9) | (1 << 11) | (1 << 12));
}

// A piece transposed into A major, with a later change to D major: the layout
// makes room for the key signatures korb prints, the transposed ones.
TEST(KoraScores, TransposedKeysTakeTheirRoom) {
    ScratchDir dir;
    const ScoreRun r = run_kora("1 1 4 4 4 4 0 0 1 1 20 0\nPiano\nt\n./\nK+2+3 c0 /\nK+0-1 c0 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(line_of(r.dat, 4), "   0.25000   16   16    3");
    // Three sharps at the start; the change to -1 + 3 = two sharps at the bar
    // line after bar 1 takes 0.28 x max(3, 2, 1) and half a bar line, less one.
    const float fixed = 3 * 0.28f + 2.0f / 20 + 0.8f + 0.28f * 3 + 4.5f / 20 + 0.72f;
    const float u = 2 + 0.5f - 1;
    const float x = 2 * w(64);
    expect_layout(r.dat, {page(1, 1, true, false)},
                  {{1, (524 - 0.4f * 2 - 20 * fixed) / (u + x), 2, x, fixed, 0, 1, 0, 1 << 13}});
}

// A first block that holds only a title, before the music of a piece with a
// pickup: the pickup bar is the first bar of the next block.
TEST(KoraScores, PickupAfterABlockOfSettingsOnly) {
    ScratchDir dir;
    const ScoreRun r = run_kora("1 1 4 4 4 4 1 0 1 1 20 0\nPiano\nt\n./\nTt\nThe title\n/\nc4 | c d e f | g0 /\n");
    ASSERT_EQ(r.run.status, 0) << r.run.output;
    EXPECT_EQ(r.run.output, start + "\n  Bar0  Bar1  Bar2\n" + done);
    const auto system = numbers_of_line(r.dat, 9);
    ASSERT_EQ(system.size(), 7u);
    EXPECT_EQ(system[0], 3);                                  // the pickup and two whole bars
    expect_close(system[1], 5 * w(16) + w(64), 4, "natural width");
}

// Reports in a two-staff piece with a pickup: the line, the printed bar (the
// pickup is bar 0) and the column of each error, across lines and blocks.
TEST(KoraScores, ReportsNameLineBarAndColumn) {
    struct Case {
        const char* music;
        const char* head;
        int column;
        const char* extra;   // a line printed besides the report, "" when none
    };
    const Case cases[] = {
        {"c4 | d e f g /\nc4 | d e f /\n", "ERROR in line 7, bar 1: Block duration not divisible by lenbar", 12,
         "lenbar is 64"},
        {"c4 | d e f g /\nc4 /\n", "ERROR in line 7, bar 1: Block duration not equal to voice 1", 4,
         "# of bars in voice 1, current voice: 1 0"},
        {"c4 | d e f g /\nc4 | d e f g /\nc0 | c0 /\nc0 | c0 //\nc2 d | c0 x /\n",
         "ERROR in line 10, bar 4: Cannot have a blank here in floating figure", 11, ""},   // after the bar's end
        {"c4 | d e f g /\nc4 | d e f g /\nc0 /\nm3434 c2d /\n",
         "ERROR in line 9, bar 2: Meter change only OK in voice 1, at start of block", 1, ""},
        {"m3434 c4 | d e f /\nc4 | d e f /\n",
         "ERROR in line 6, bar 0: Meter change in first block not allowed with a pickup", 1, ""},
        {"c4 | [ c8 d e4 ] f g /\nc4 | c0 /\n", "ERROR in line 6, bar 1: Unbeamable thing in forced beam", 15, ""},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        const ScoreRun r = run_kora(std::string("2 2 4 4 4 4 1 0 1 1 20 0\nViolin\nCello\ntb\n./\n") + c.music);
        EXPECT_EQ(r.run.status, 1) << c.music;
        const std::string& out = r.run.output;
        const auto at = out.find("ERROR in line ");
        ASSERT_NE(at, std::string::npos) << out;
        const auto eol = out.find('\n', at);
        EXPECT_EQ(out.substr(at, eol - at), c.head) << c.music;
        const auto marker = out.substr(eol + 1, out.find('\n', eol + 1) - eol - 1);
        EXPECT_EQ(marker, std::string(c.column - 1, ' ') + "v") << c.music;
        if (*c.extra != '\0') {
            EXPECT_NE(out.find(std::string("\n") + c.extra + "\n"), std::string::npos) << out;
        }
        EXPECT_EQ(out.substr(out.size() - 14), "Return code 1\n") << c.music;
        EXPECT_FALSE(file_exists("kortex.dat")) << c.music;
    }
}

}  // namespace
