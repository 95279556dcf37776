// Whole runs: kora then korb on small scores, in a fresh directory each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::write_file;

// getline drops the newline, so the strings compare without it, and a final newline adds no empty
// line at the end.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// Both passes on <name>.kor; the first must succeed.
kortest::RunResult both_passes(const std::string& name, const std::string& score) {
    // The score goes into the current directory, so the caller must already hold a ScratchDir.
    write_file(name + ".kor", score);
    // Here the name is typed at kora's prompt, hence the empty argument list; korb then needs
    // none, as it reads kortex.dat.
    const auto first = run_program(KORA_EXE, "", name + "\n");
    // EXPECT lets korb run even if this fails, so the caller still gets a result to check.
    EXPECT_EQ(first.status, 0) << first.output;
    return run_program(KORB_EXE, "", "");
}

int count(const std::vector<std::string>& lines, const std::string& l) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), l));
}

// Index of the first line equal to l, or -1.
int find(const std::vector<std::string>& lines, const std::string& l) {
    const auto it = std::find(lines.begin(), lines.end(), l);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

// A one-staff header: the twelve numbers, the instrument, the clef and the path.
std::string header(const std::string& numbers) { return numbers + "\nPiano\nt\n./\n"; }

TEST(WholeRun, OneSystemPiece) {
    kortest::ScratchDir dir;
    const auto run = both_passes("song", header("1 1 4 4 4 4 0 0 1 1 20 0.0") +
                                             "c44 d e f /\ng4 a b c /\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output,
              "\nThis is korb, Version 1.43, 15 November 98\n"
              "  Bar 1  Bar 2\n"
              "\nDone with second pass.  Now run TeX\n");
    const auto tex = lines_of(read_file("song.tex"));
    // The fixed indexes below and the last three lines taken further down rely on the text being
    // this long.
    ASSERT_GT(tex.size(), 8u);
    EXPECT_EQ(tex[0], "%%%%%%%%%%%%%%%%%");
    EXPECT_EQ(tex[2], "% song.tex");
    EXPECT_EQ(tex[5], R"(\input musixtex)");
    EXPECT_EQ(tex[6], R"(\input kor)");
    EXPECT_EQ(tex[7], R"(\input musixmad)");
    const int start = find(tex, R"(\startmuflex\startpiece\addspace\afterruleskip%)");
    const int bar1 = find(tex, "% Bar count 1");
    const int bar2 = find(tex, "% Bar count 2");
    // find gives -1 for an absent line, and start + 1 would then quietly point at the first line.
    ASSERT_GT(start, 0);
    EXPECT_EQ(tex[start + 1].rfind(R"(\znotes\zcharnote{16}{\titles{)", 0), 0u) << tex[start + 1];
    EXPECT_GT(bar1, start);
    EXPECT_GT(bar2, bar1);
    EXPECT_EQ(tex[bar2 + 1], R"(\xbar)");
    // One system on one page leaves no line or page change to write.
    EXPECT_EQ(count(tex, R"(\alaligne)") + count(tex, R"(\stoppiece%)"), 0);
    EXPECT_EQ(count(tex, R"(\advance\barno by -1)"), 0);
    const std::vector<std::string> ending(tex.end() - 3, tex.end());
    EXPECT_EQ(ending[0], R"(\Endpiece)");
    EXPECT_EQ(ending[2], R"(\bye)");
    // The empty test must come first, as back() on an empty string is undefined.
    for (const auto& l : tex) EXPECT_TRUE(l.empty() || l.back() != ' ') << l;
    EXPECT_FALSE(file_exists("song.tex.part"));
}

TEST(WholeRun, PickupBarCountsFromZero) {
    kortest::ScratchDir dir;
    // The seventh header number, 1, is a pickup of one quarter: the first block has five quarters,
    // one for bar 0 and four for bar 1.
    const auto run = both_passes("pick", header("1 1 4 4 4 4 1 0 1 1 20 0.0") +
                                             "c44 d e f g /\nc4 d e f /\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("  Bar0  Bar 1  Bar 2\n"), std::string::npos) << run.output;
    const auto tex = lines_of(read_file("pick.tex"));
    // The bar counter is set back before the first bar is written, so that counting starts at 0.
    const int advance = find(tex, R"(\advance\barno by -1)");
    EXPECT_GT(advance, find(tex, R"(\startmuflex\startpiece\addspace\afterruleskip%)"));
    EXPECT_GT(find(tex, "% Bar count 0"), advance);
    EXPECT_GT(find(tex, "% Bar count 2"), find(tex, "% Bar count 1"));
}

TEST(WholeRun, MultibarRest) {
    kortest::ScratchDir dir;
    const auto run = both_passes("rest", header("1 1 4 4 4 4 0 0 1 1 20 0.0") +
                                             "c44 d e f /\nrm4 /\nc4 d e f /\n");
    EXPECT_EQ(run.status, 0) << run.output;
    // rm4 after bar 1 covers bars 2 to 5, so the next notes are in bar 6.
    EXPECT_NE(run.output.find("  Bar 1\nMultibar rest, bars   2-   5\n  Bar 6\n"), std::string::npos)
        << run.output;
    const auto tex = lines_of(read_file("rest.tex"));
    EXPECT_GE(find(tex, "% Bar count 2"), 0);
    EXPECT_GT(find(tex, "% Bar count 6"), find(tex, "% Bar count 2"));
    // The rest is written once under its first bar, so the bars inside it get no comment of their
    // own.
    EXPECT_EQ(find(tex, "% Bar count 3"), -1);
}

TEST(WholeRun, SystemsAndPages) {
    kortest::ScratchDir dir;
    // Two pages and four systems, the ninth and tenth numbers, with eight bars in four blocks of
    // two.
    std::string score = header("1 1 4 4 4 4 0 0 2 4 20 0.1");
    score += "c44 d e f g a b c /\n";
    for (int i = 0; i < 3; ++i) score += "c4 d e f g a b c /\n";
    const auto run = both_passes("long", score);
    EXPECT_EQ(run.status, 0) << run.output;
    const auto tex = lines_of(read_file("long.tex"));
    // Four systems have three breaks between them: two within a page and one that changes the
    // page.
    EXPECT_EQ(count(tex, R"(\alaligne)"), 2);     // systems 2 and 4 start on their page
    EXPECT_EQ(count(tex, R"(\stoppiece%)"), 1);   // system 3 opens page 2
    const int stop = find(tex, R"(\stoppiece%)");
    ASSERT_GT(stop, 0);
    EXPECT_EQ(tex[stop + 2].rfind(R"(\interstaff{)", 0), 0u) << tex[stop + 2];
    EXPECT_NE(tex[stop + 2].find(R"(}\contpiece)"), std::string::npos) << tex[stop + 2];
    EXPECT_EQ(tex[stop + 3].rfind(R"(\znotes\zcharnote{)", 0), 0u) << tex[stop + 3];
    // The twelfth header number sets this: 0.1 x 524 = 52.4, written in whole points.
    EXPECT_GE(find(tex, R"(\parindent 52pt)"), 0);   // 0.1 of 524 points
    EXPECT_EQ(count(tex, R"(\Endpiece)"), 1);
}

// The lines that follow a bar-count comment, up to the bar's first note group.
std::vector<std::string> bar_start_lines(const std::vector<std::string>& tex, int bar) {
    std::vector<std::string> out;
    int i = find(tex, "% Bar count " + std::to_string(bar));
    // An absent bar gives an empty list, which the exact comparisons reject.
    if (i < 0) return out;
    for (++i; i < static_cast<int>(tex.size()) && tex[i].rfind(R"(\NOTes)", 0) != 0; ++i) out.push_back(tex[i]);
    return out;
}

TEST(WholeRun, BarLinesRepeatsVoltasMeterAndKeyInOneSystem) {
    kortest::ScratchDir dir;
    // With two staves a block is two lines of music, one per staff, and here it lasts one bar, so
    // block n is bar n.
    const std::string score =
        "2 2 4 4 4 4 0 1 1 1 20 0.0\nPiano\nFlute\nbt\n./\n"
        "Ti\nViolin\nTt\nSonata\nTc\nBach\n"
        "Rl c43 d e f Rr /\nc45 d e f /\n"
        "V1 c4 d e f /\nc4 d e f /\n"
        "Vx c4 d e f Rd /\nc4 d e f /\n"
        "m3434 c4 d e /\nc4 d e /\n"
        "K+0+2 c4 d e Rb /\nc4 d e /\n";
    const auto run = both_passes("marks", score);
    EXPECT_EQ(run.status, 0) << run.output;
    const auto tex = lines_of(read_file("marks.tex"));
    EXPECT_GE(find(tex, R"(\generalsignature{ 1}%)"), 0);
    const int titles = find(tex, R"(\startmuflex\startpiece\addspace\afterruleskip%)") + 1;
    ASSERT_GT(titles, 0);
    EXPECT_EQ(tex[titles].rfind(R"(\znotes&\zcharnote{)", 0), 0u) << tex[titles];
    EXPECT_NE(tex[titles].find(R"({\titles{)"), std::string::npos) << tex[titles];
    EXPECT_NE(tex[titles].find(R"(}{Violin}{)"), std::string::npos) << tex[titles];
    EXPECT_EQ(tex[titles + 1].rfind("{Sonata}{", 0), 0u) << tex[titles + 1];
    EXPECT_NE(tex[titles + 1].find("}{Bach}{"), std::string::npos) << tex[titles + 1];
    using L = std::vector<std::string>;
    const auto b1 = bar_start_lines(tex, 1);
    ASSERT_FALSE(b1.empty());
    EXPECT_EQ(b1.back(), R"(\advance\barno-1\leftrepeat)");   // after the system's macros
    // The Rr that ends block 1 shows up at the start of bar 2, because the bar line is written
    // with the bar that follows it; V1 opens its bracket there, before \xbar.
    EXPECT_EQ(bar_start_lines(tex, 2), (L{R"(\setrightrepeat)", R"(\Setvolta1%)", R"(\xbar)"}));
    EXPECT_EQ(bar_start_lines(tex, 3), (L{R"(\endvolta)", R"(\xbar)"}));
    // Rd from the end of bar 3 gives the double bar and m3434 the new 3/4 meter; bar 4 has no
    // plain \xbar.
    EXPECT_EQ(bar_start_lines(tex, 4),
              (L{R"(\setdoublebar)", R"(\generalmeter{\meterfrac{3}{4}}%)", R"(\newtimes0%)"}));
    // K+0+2 changes the key from the header's 1 to 2.
    EXPECT_EQ(bar_start_lines(tex, 5), (L{R"(\xbar\addspace{-\afterruleskip}\generalsignature{2}%)",
                                          R"(\zchangecontext\addspace{-.5\afterruleskip}%)"}));
    EXPECT_EQ(count(tex, R"(\endpiece)"), 1);   // the "Rb" that ends the last block
    EXPECT_EQ(count(tex, R"(\Endpiece)"), 0);
}

TEST(WholeRun, NoResultAfterAnAbnormalEnd) {
    kortest::ScratchDir dir;
    both_passes("song", header("1 1 4 4 4 4 0 0 1 1 20 0.0") + "c44 d e f /\n");
    // The good run's result must go, or the later checks would find it and say nothing about the
    // damaged run.
    std::remove("song.tex");
    const auto lines = lines_of(read_file("kortex.dat"));
    std::string cut;
    for (std::size_t i = 0; i < 5 && i < lines.size(); ++i) cut += lines[i] + "\n";
    write_file("kortex.dat", cut);   // the page table is gone
    const auto damaged = run_program(KORB_EXE, "", "");
    EXPECT_EQ(damaged.status, 1) << damaged.output;
    EXPECT_NE(damaged.output.find("Return code 1\n"), std::string::npos);
    EXPECT_FALSE(file_exists("song.tex"));

    // Without kortex.dat korb has no basename to work from; a nonzero status is required here, not
    // a particular one.
    std::remove("kortex.dat");
    const auto missing = run_program(KORB_EXE, "", "");
    EXPECT_NE(missing.status, 0) << missing.output;
    EXPECT_FALSE(file_exists("song.tex"));
}

}  // namespace
