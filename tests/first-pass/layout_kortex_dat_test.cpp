// The whole layout file for a small score of three systems on one page,
// worked out by hand from the measuring, cutting and page formulas.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "common/console.hpp"
#include "first-pass/layout.hpp"
#include "support/test_dirs.hpp"

namespace kora {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> words_of(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void expect_free_line(const std::string& line, const std::vector<double>& values, bool ints_first_last) {
    auto words = words_of(line);
    ASSERT_EQ(words.size(), values.size()) << line;
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(std::stod(words[i]), values[i], 1e-4) << line;
    if (ints_first_last) {
        EXPECT_EQ(words.front().find('.'), std::string::npos) << line;
        if (values.size() == 4) {
            EXPECT_EQ(words.back().find('.'), std::string::npos) << line;
        }
    }
}

// One treble staff in size 20, key of 3 flats, indentation 0.1, a line of 250
// points, 3 systems on 1 page. Bars: four quarters (W = 4 sqrt 8), four eighths
// and a half (W = 12), a whole (W = sqrt 32), four quarters, sixteen 16ths
// (W = 16 sqrt 2), a whole. "W.9" in bar 3; a key change to C after bar 3.
struct SmallScore {
    LayoutInput lay;
    HeaderValues hdr;

    SmallScore() {
        hdr.nv = 1;
        hdr.musicpts = 20;
        hdr.npages = 1;
        hdr.nsyst = 3;
        hdr.indentfrac = 0.1f;
        hdr.treble_first = true;
        hdr.keysig = hdr.key_at_start = -3;
        lay.linewidth = 250.0f;
        const std::vector<std::vector<int>> bars = {
            {16, 16, 16, 16}, {8, 8, 8, 8, 32}, {64}, {16, 16, 16, 16}, std::vector<int>(16, 4), {64},
        };
        lay.bar_at(3).minspace = 0.9f;
        for (const auto& notes : bars) {
            std::vector<VoiceDurations> voices{VoiceDurations(notes)};
            measurebar(lay, lay.nbars + 1, voices, 64);
        }
        lay.keychanges.push_back(KeyChange{3, 0, false});
    }
};

TEST(LayoutKortexDat, SmallScoreLineByLine) {
    kortest::ScratchDir dir;
    SmallScore score;
    std::istringstream typed;
    std::ostringstream shown;
    {
        kor::ConsoleRedirect redirect(typed, shown);
        write_layout_files(score.lay, score.hdr, "song", 0);
    }
    EXPECT_EQ(shown.str(), "");   // every system meets the minimum space

    auto lines = lines_of(kortest::read_file("kortex.dat"));
    ASSERT_EQ(lines.size(), 6u + 9u);
    EXPECT_EQ(lines[0], "song");
    expect_free_line(lines[1], {4}, true);
    EXPECT_EQ(lines[2], "   1.00000   6.00000   7.60000   6.00000   0.40000   0.40000   0.20000   0.50000");
    EXPECT_EQ(lines[3], "   0.25000   16   16   -3");
    expect_free_line(lines[4], {1, 250.0, 740.0, 3}, true);
    // A = 2.75, B = 0, C = 148 - 8 - 12 - 3.2 = 124.8: D = 45.38182, E = 51.31793.
    expect_free_line(lines[5], {3, 22.69091, 55.31793}, true);

    // System 1, bars 1-2: fixed 0.84 + 0.1 + 0.8 + 0.72; avail 225 - 0.8 - 49.2 = 175;
    // X = 4 sqrt 8 + 12; spu = 175 / (2 + X).
    EXPECT_EQ(lines[6], "    1");
    EXPECT_EQ(lines[7], " 6.91325E+00");
    EXPECT_EQ(lines[8], "    2   2.331E+01   2.460E+00   0.000E+00   1.000E+00   1.000E-01     2688");
    // System 2, bars 3-4: the key change adds 0.28 x 3 and 0.5 - 1 bar-line units;
    // avail 250 - 0.8 - 51.6 = 197.6; spu = 197.6 / (1.5 + sqrt 32 + 4 sqrt 8).
    EXPECT_EQ(lines[9], "    3");
    EXPECT_EQ(lines[10], " 1.06981E+01");
    EXPECT_EQ(lines[11], "    2   1.697E+01   2.580E+00   0.000E+00   1.000E+00   0.000E+00     8704");
    // System 3, bars 5-6: the minimum space 0.9 carries over, req = 11.4 points;
    // avail = 226.7, s1 = sqrt 2 x 226.7 / (2 + 16 sqrt 2 + sqrt 32) = 10.586,
    // s2 = 226.7 / (2 / sqrt 32 + 17) = 13.064, alpha = 0.32843,
    // scale = sqrt(32)^alpha = 1.76672, Xn = 16 sqrt(2)^(1 - alpha) scale + sqrt 32.
    EXPECT_EQ(lines[12], "    5");
    EXPECT_EQ(lines[13], " 5.23168E+00");
    EXPECT_EQ(lines[14], "    2   4.133E+01   1.125E+00   3.284E-01   1.767E+00   0.000E+00     8224");

    EXPECT_EQ(kortest::read_file("kortex.fig"), "    0\n");
}

TEST(LayoutKortexDat, ReplacesAnOlderFileAndWritesTheFigureFlag) {
    kortest::ScratchDir dir;
    kortest::write_file("kortex.dat", std::string(5000, 'x') + "\n");
    SmallScore score;
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    write_layout_files(score.lay, score.hdr, "song", 1);
    auto text = kortest::read_file("kortex.dat");
    EXPECT_EQ(text.find('x'), std::string::npos);
    EXPECT_EQ(lines_of(text).size(), 15u);
    EXPECT_EQ(kortest::read_file("kortex.fig"), "    1\n");
}

TEST(LayoutKortexDat, PagesChosenByTheProgram) {
    // npages = 0 and 4 bars per system: for 10 bars and 2 staves the driver
    // settles on 3 systems on 1 page; the layout writes them so.
    LayoutInput lay;
    HeaderValues hdr;
    hdr.nv = 2;
    hdr.musicpts = 20;
    hdr.npages = 0;
    hdr.nsyst = 4;
    const std::vector<int> quarters = {16, 16, 16, 16};
    for (int b = 1; b <= 10; ++b) {
        std::vector<VoiceDurations> voices{VoiceDurations(quarters), VoiceDurations(quarters)};
        measurebar(lay, b, voices, 64);
    }
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    // Not settled yet: a clear stop, not a division by zero.
    EXPECT_THROW(layout(lay, hdr, "duo", 0), kor::RunStop);

    hdr.npages = 1;
    hdr.nsyst = 3;
    kor::LayoutFile file = layout(lay, hdr, "duo", 0);
    EXPECT_EQ(file.sizes.npages, 1);
    EXPECT_EQ(file.sizes.nsyst, 3);
    ASSERT_EQ(file.pages.size(), 1u);
    EXPECT_EQ(file.pages[0].systems, 3);
    ASSERT_EQ(file.systems.size(), 3u);
    // 10 / 3 bars: 3, then 3 (3 or 4 are as far from 3.5), then 4.
    EXPECT_EQ(file.systems[0].firstbar, 1);
    EXPECT_EQ(file.systems[1].firstbar, 4);
    EXPECT_EQ(file.systems[2].firstbar, 7);
    EXPECT_EQ(file.systems[2].nbars, 4);
}

}  // namespace
}  // namespace kora
