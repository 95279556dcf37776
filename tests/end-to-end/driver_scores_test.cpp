// Whole runs of small realistic scores (kora, then korb): the TeX lines that the
// driver writes around the notes, at bar starts, system and page starts and at
// the end of the piece. Numbers that follow from the layout are worked out here
// from the records of "kortex.dat" by the rules the driver must follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/layout_file.hpp"
#include "support/test_dirs.hpp"

namespace {

using Lines = std::vector<std::string>;

Lines lines_of(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

int find(const Lines& lines, const std::string& l) {
    const auto it = std::find(lines.begin(), lines.end(), l);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

int count(const Lines& lines, const std::string& l) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), l));
}

// A line that opens a note group ("\NOTes...", "\notes...", "\dummy...").
bool is_note_group(const std::string& l) {
    static const char* names[] = {"notss", "dummy", "notes", "Notes", "NOtes", "NOTes",
                                  "NOTEs", "NOTES", "NOTEZ"};
    for (const char* n : names) {
        const std::string p = std::string("\\") + n;
        if (l.rfind(p, 0) == 0) return true;
    }
    return false;
}

// A note-group macro definition of a system start.
bool is_macro_definition(const std::string& l) {
    return l.rfind("\\def\\", 0) == 0 && l.find("{\\vnotes") != std::string::npos;
}

// The layout records, read back as korb reads them.
struct Layout {
    kor::LayoutHead head;
    kor::LayoutSizes sizes;
    std::vector<kor::PageRecord> pages;
    std::vector<int> firstbars;   // ibarcnt of each system's first bar
};

Layout read_layout() {
    std::ifstream f(kor::layout_file_name);
    kor::LayoutFileReader r(f);
    Layout l;
    l.head = r.read_head();
    int first = 0;
    l.sizes = r.read_sizes_and_pages(l.pages, first);
    for (int s = 1; s <= l.sizes.nsyst; ++s) {
        l.firstbars.push_back(first);
        r.read_ptsperunit();
        r.read_system();
        if (s < l.sizes.nsyst) r.read_nextsysbar(first);
    }
    return l;
}

struct Score {
    kortest::RunResult first;
    kortest::RunResult run;
    Lines tex;
    Layout layout;

    // The lines the driver writes after "% Bar count n" and before the bar's
    // first note group, the system's macro definitions left out.
    Lines bar_start(int n) const {
        Lines out;
        int i = find(tex, "% Bar count" + kor::iw(n, n < 10 ? 2 : 3));
        if (i < 0) return {"(no bar " + std::to_string(n) + ")"};
        for (++i; i < static_cast<int>(tex.size()) && !is_note_group(tex[i]); ++i) {
            if (!is_macro_definition(tex[i])) out.push_back(tex[i]);
        }
        return out;
    }
    Lines last(std::size_t n) const {
        Lines out(std::max(tex.size(), n) - tex.size(), "(none)");   // keeps out[k] safe
        out.insert(out.end(), tex.end() - static_cast<long>(std::min(n, tex.size())), tex.end());
        return out;
    }
};

Score both_passes(const std::string& name, const std::string& kor) {
    kortest::write_file(name + ".kor", kor);
    Score s;
    s.first = kortest::run_program(KORA_EXE, "", name + "\n");
    if (s.first.status != 0) return s;
    s.layout = read_layout();
    s.run = kortest::run_program(KORB_EXE, "", "");
    if (s.run.status == 0) s.tex = lines_of(kortest::read_file(name + ".tex"));
    return s;
}

// A title number: one decimal, 2, 3 or 4 columns.
std::string title_number(float x) { return kor::fw(x, x < 0.95f ? 2 : (x < 9.95f ? 3 : 4), 1); }

// The page-end skip of a page whose vertical fill is v.
std::string page_skip(const Layout& l, float v) {
    const float x = v * l.head.t5 / l.head.t4;
    return "\\vskip" + kor::fw(x, x < 9.95f ? 3 : 4, 1) + "\\Interligne\\eject";
}

std::string one_decimal_interstaff(float x) {
    return kor::fw(x, x < 9.95f ? 3 : (x < 99.95f ? 4 : 5), 1);
}

const std::string m44 = R"(\generalmeter{\meterfrac{4}{4}}%)";
const std::string m34 = R"(\generalmeter{\meterfrac{3}{4}}%)";

// Piano in two staves on two pages of five systems each, with titles; a volta
// still open at the page turn, where the key and the meter change.
TEST(DriverScores, PianoPiecePagesTitlesVoltaKeyAndMeter) {
    kortest::ScratchDir dir;
    std::string kor = "2 1 4 4 4 4 0 0 2 10 20 0.0\nPiano\nbt\n./\n"
                      "Ti\nPiano\nTt\nSonatina\nTc\nAnon.\n";
    for (int b = 1; b <= 9; ++b) kor += "c43 d e f /\nc45 d e f /\n";
    kor += "V1 c43 d e f /\nc45 d e f /\n";
    kor += "L6P2 K+0+1 m3434 c43 d e /\nc45 d e /\n";
    for (int b = 12; b <= 20; ++b) kor += "c43 d e /\nc45 d e /\n";
    const Score s = both_passes("sonat", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    const Layout& l = s.layout;
    ASSERT_EQ(l.pages.size(), 2u);
    ASSERT_EQ(l.firstbars, (std::vector<int>{1, 3, 5, 7, 9, 11, 13, 15, 17, 19}));
    ASSERT_LE(l.pages[0].interstaff, 20.0f);   // explicit skips, no \vfill
    ASSERT_LE(l.pages[1].interstaff, 20.0f);

    EXPECT_EQ(s.run.output,
              "\nThis is korb, Version 1.43, 15 November 98\n"
              "  Bar 1  Bar 2  Bar 3  Bar 4  Bar 5  Bar 6  Bar 7  Bar 8  Bar 9  Bar 10  Bar 11\n"
              "  Bar 12  Bar 13  Bar 14  Bar 15  Bar 16  Bar 17  Bar 18  Bar 19  Bar 20\n"
              "\nDone with second pass.  Now run TeX\n");

    const Lines& tex = s.tex;
    const int readmod = find(tex, R"(\readmod{sonat})");
    ASSERT_GT(readmod, 0);
    const Lines preamble(tex.begin() + 13, tex.begin() + readmod + 2);
    EXPECT_EQ(preamble, (Lines{
        R"(\def\nbinstruments{1})", R"(\setstaffs12)", R"(\setclef1{60})", R"(\setname1{Piano})",
        R"(\generalsignature{ 0}%)", m44, R"(\parindent 0pt)",
        R"(\elemskip1pt\afterruleskip1.000pt\beforeruleskip0pt\relax)",
        R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{)" +
            kor::fw(l.pages[0].interstaff, l.pages[0].interstaff < 9.95f ? 3 : 4, 1) + R"(}\relax)",
        R"(\readmod{sonat})", R"(\startmuflex\startpiece\addspace\afterruleskip%)"}));

    // The long title form on page 1, scaled by the page's fill over the normaliser.
    const float v1 = l.pages[0].vfill, v2 = l.pages[1].vfill;
    const float scale = v1 / l.head.t4;
    EXPECT_EQ(tex[readmod + 2], R"(\znotes|\zcharnote{16}{\titles{)" + title_number(v1) + "}{Piano}{" +
                                    title_number(l.head.t1 * scale) + "}%");
    EXPECT_EQ(tex[readmod + 3], "{Sonatina}{" + title_number(l.head.t2 * scale) + "}{Anon.}{" +
                                    title_number(l.head.t3 * scale) + "}}\\en%");
    EXPECT_EQ(tex[readmod + 4], "% Bar count 1");

    EXPECT_EQ(s.bar_start(1), Lines{});
    EXPECT_EQ(s.bar_start(2), Lines{R"(\xbar)"});
    for (int b : {3, 5, 7, 9}) EXPECT_EQ(s.bar_start(b), Lines{R"(\alaligne)"}) << "bar " << b;
    EXPECT_EQ(s.bar_start(10), (Lines{R"(\Setvolta1%)", R"(\xbar)"}));
    EXPECT_EQ(s.bar_start(11), (Lines{
        R"(\endvoltabox%)",
        m34,
        R"(\xbar\addspace{-\afterruleskip}\generalsignature{1}%)",
        R"(\zchangecontext\addspace{-\afterruleskip}\def\writezbarno{}\zstoppiece%)",
        page_skip(l, v1) + "%",
        R"(\interstaff{)" + one_decimal_interstaff(l.pages[1].interstaff) + R"(}\contpiece)",
        m34,
        R"(\newtimes2%)",
        R"(\znotes|\zcharnote{16}{\titles{)" + title_number(v2) + "}{}{0}{}{0}{}{0}}\\en%"}));
    EXPECT_EQ(s.bar_start(12), Lines{R"(\xbar)"});
    EXPECT_EQ(s.bar_start(13), Lines{R"(\alaligne)"});
    EXPECT_EQ(count(tex, R"(\alaligne)"), 8);
    EXPECT_EQ(count(tex, R"(\contpiece)") + count(tex, R"(\stoppiece%)"), 0);
    EXPECT_EQ(s.last(3), (Lines{R"(\Endpiece)", page_skip(l, v2) + R"(\endmuflex)", R"(\bye)"}));
}

// Repeats and double bars on one staff: end letters carried into the next
// block, left repeats at system starts written after the break.
TEST(DriverScores, RepeatsAndDoubleBarsAroundSystemBreaks) {
    kortest::ScratchDir dir;
    const std::string kor =
        "1 1 4 4 4 4 0 0 1 3 20 0.0\nFlute\nt\n./\n"
        "c44 d e f /\n"
        "c4 d e f Rr /\n"
        "L2 Rl c4 d e f /\n"
        "c4 d e f Rr /\n"
        "Rl c4 d e f RD /\n"
        "c4 d e f Rd /\n"
        "L3 c4 d e f /\n"
        "c4 d e f Rb /\n";
    const Score s = both_passes("rpt", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    ASSERT_EQ(s.layout.firstbars, (std::vector<int>{1, 3, 7}));
    EXPECT_EQ(s.bar_start(2), Lines{R"(\xbar)"});
    // The right repeat ends the old line; the left repeat waits for the new one.
    EXPECT_EQ(s.bar_start(3),
              (Lines{R"(\setrightrepeat)", R"(\alaligne)", R"(\advance\barno-1\leftrepeat)"}));
    EXPECT_EQ(s.bar_start(4), Lines{R"(\xbar)"});
    EXPECT_EQ(s.bar_start(5), (Lines{R"(\setleftrightrepeat)", R"(\xbar)"}));
    EXPECT_EQ(s.bar_start(6), (Lines{R"(\setdoubleBAR)", R"(\xbar)"}));
    EXPECT_EQ(s.bar_start(7), (Lines{R"(\setdoublebar)", R"(\alaligne)"}));
    EXPECT_EQ(s.bar_start(8), Lines{R"(\xbar)"});
    EXPECT_EQ(s.last(3)[0], R"(\endpiece)");
    EXPECT_EQ(count(s.tex, R"(\Endpiece)"), 0);
    EXPECT_EQ(find(s.tex, R"(\nostartrule)") + 1, find(s.tex, R"(\readmod{rpt})"));
}

// A movement break at a system start, after a block that ends with a double
// bar, with a new key, a new meter, an indentation and restarted bar numbers.
TEST(DriverScores, MovementBreakWithNewKeyMeterAndIndentation) {
    kortest::ScratchDir dir;
    const std::string kor =
        "1 1 4 4 4 4 0 0 1 2 20 0.0\nViola\na\n./\n"
        "c44 d e f /\n"
        "g4 a b c Rd /\n"
        "m3434 L2M+3i.15c K+0-1 c4 d e /\n"
        "f4 g a /\n";
    const Score s = both_passes("move", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    ASSERT_EQ(s.layout.firstbars, (std::vector<int>{1, 3}));
    // The end letter "d" gives the movement's end code 1; 0.15 x 524 = 78.6 points.
    EXPECT_EQ(s.bar_start(3), (Lines{R"(\advance\barno1\startbarno\barno%)", R"(\newmovement31%)", m34,
                                     R"(\generalsignature{-1}%)", R"(\parindent 78pt)", R"(\alaligne)",
                                     R"(\startbarno1)"}));
    EXPECT_EQ(s.bar_start(4), Lines{R"(\xbar)"});
    EXPECT_EQ(count(s.tex, R"(\setdoublebar)"), 0);   // the double bar went into the movement code
    EXPECT_EQ(s.last(3)[0], R"(\Endpiece)");
}

// Figured bass over three systems with a pickup and a multibar rest: the
// \fixdrop macro goes into the preamble, one "\fixdrop%" per system start.
TEST(DriverScores, FiguresPickupAndMultibarRest) {
    kortest::ScratchDir dir;
    const std::string kor =
        "1 1 4 4 4 4 1 0 1 3 20 0.0\nBass\nb\n./\n"
        "c43 /\n"
        "d4 6 e 5 f g /\n"
        "L2 a4 b c d /\n"
        "rm3 /\n"
        "L3 e4 6 f g a /\n"
        "b4 c d e Rd /\n";
    const Score s = both_passes("fig", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    ASSERT_EQ(kortest::read_file("kortex.fig").find('1') != std::string::npos, true);
    ASSERT_EQ(s.layout.firstbars, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(s.run.output,
              "\nThis is korb, Version 1.43, 15 November 98\n"
              "  Bar0  Bar 1  Bar 2\n"
              "Multibar rest, bars   3-   5\n"
              "  Bar 6  Bar 7\n"
              "\nDone with second pass.  Now run TeX\n");
    const Lines& tex = s.tex;
    EXPECT_EQ(tex[6], R"(\input kor)");
    EXPECT_EQ(tex[7], R"(\def\fixdrop{\advance\sysno by 1\ifcase\sysno%)");
    for (int k : {8, 9}) {
        EXPECT_EQ(tex[k].rfind(R"(\figdrop=)", 0), 0u) << tex[k];
        EXPECT_EQ(tex[k].substr(11), R"(      \or%)") << tex[k];
    }
    EXPECT_EQ(tex[10].rfind(R"(\figdrop=)", 0), 0u) << tex[10];
    EXPECT_EQ(tex[10].substr(11), R"(     \fi}%)") << tex[10];
    EXPECT_EQ(tex[11], R"(\input musixmad)");
    EXPECT_EQ(count(tex, R"(\fixdrop%)"), 3);
    const int advance = find(tex, R"(\advance\barno by -1)");
    EXPECT_EQ(advance, find(tex, R"(\startmuflex\startpiece\addspace\afterruleskip%)") + 1);
    EXPECT_EQ(tex[advance + 2], "% Bar count 0");
    EXPECT_EQ(s.bar_start(0), Lines{R"(\fixdrop%)"});
    EXPECT_EQ(s.bar_start(2), (Lines{R"(\fixdrop%)", R"(\alaligne)"}));
    EXPECT_EQ(s.bar_start(3), Lines{R"(\xbar)"});
    EXPECT_EQ(find(tex, "% Bar count 4"), -1);
    EXPECT_EQ(s.bar_start(6), (Lines{R"(\fixdrop%)", R"(\alaligne)"}));
    EXPECT_EQ(s.last(3)[0], R"(\setdoublebar\endpiece)");
}

// Clef changes at the start of a staff's line stand on the bar line: first on
// the lower staff (staff 1), then on the upper one, after its separator.
TEST(DriverScores, ClefChangesOnTheBarLine) {
    kortest::ScratchDir dir;
    const std::string kor =
        "2 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\ntt\n./\n"
        "c44 d e f /\nc45 d e f /\n"
        "Cb c44 d e f /\nc45 d e f /\n"
        "c44 d e f /\nCb c45 d e f /\n";
    const Score s = both_passes("clef", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    EXPECT_EQ(find(s.tex, R"(\setclef1{00})"), 15);
    EXPECT_EQ(s.bar_start(2),
              (Lines{R"(\znotes\korclef66\en%)", R"(\setclef1{60}%)", R"(\kornewclefs)", R"(\xbar)"}));
    EXPECT_EQ(s.bar_start(3),
              (Lines{R"(\znotes|\korclef66\en%)", R"(\setclef1{66}%)", R"(\kornewclefs)", R"(\xbar)"}));
}

// Pages of one system each: every system after the first turns the page.
TEST(DriverScores, OneSystemPerPage) {
    kortest::ScratchDir dir;
    std::string kor = "1 1 4 4 4 4 0 0 3 3 20 0.0\nOboe\nt\n./\n";
    for (int b = 1; b <= 6; ++b) kor += "c44 d e f /\n";
    const Score s = both_passes("pages", kor);
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    ASSERT_EQ(s.layout.firstbars, (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(count(s.tex, R"(\alaligne)"), 0);
    for (int b : {3, 5}) {
        const Lines l = s.bar_start(b);
        ASSERT_EQ(l.size(), 4u) << "bar " << b;
        EXPECT_EQ(l[0], R"(\stoppiece%)");
        EXPECT_EQ(l[2].substr(l[2].size() - 11), R"(}\contpiece)");
        EXPECT_EQ(l[3].rfind(R"(\znotes\zcharnote{16}{\titles{)", 0), 0u) << l[3];
    }
}

// The last block may end at the very end of the file, without a line end.
TEST(DriverScores, LastBlockAtTheEndOfTheFile) {
    kortest::ScratchDir dir;
    const Score s = both_passes("eof", "1 1 3 4 3 4 0 0 1 1 20 0.0\nHorn\nt\n./\nc44 d e /\nf4 g a /");
    ASSERT_EQ(s.first.status, 0) << s.first.output;
    ASSERT_EQ(s.run.status, 0) << s.run.output;
    EXPECT_EQ(s.bar_start(2), Lines{R"(\xbar)"});
    EXPECT_TRUE(is_note_group(s.tex[find(s.tex, "% Bar count 2") + 2]));
    EXPECT_EQ(s.last(3)[0], R"(\Endpiece)");
}

// A meter or key change at the very first bar is the piece's opening meter or
// key: the preamble carries it, and the second bar is a plain one.
TEST(DriverScores, MeterOrKeyChangeAtTheFirstBar) {
    struct Case { const char* meter_in_header; const char* first_block; const char* key; const char* meter; };
    const Case cases[] = {
        {"4 4 4 4", "m3434 c44 d e /\ng4 a b /\n", R"(\generalsignature{ 0}%)",
         R"(\generalmeter{\meterfrac{3}{4}}%)"},
        {"4 4 4 4", "K+0+2 c44 d e f /\ng4 a b c /\n", R"(\generalsignature{ 2}%)",
         R"(\generalmeter{\meterfrac{4}{4}}%)"},
        {"4 4 4 4", "K+0-3 m2424 c44 d /\ng4 a /\n", R"(\generalsignature{-3}%)",
         R"(\generalmeter{\meterfrac{2}{4}}%)"},
        // the header prints no meter (denominator 0): the first bar's meter is put in
        {"4 4 4 0", "m3434 c44 d e /\ng4 a b /\n", R"(\generalsignature{ 0}%)",
         R"(\generalmeter{\meterfrac{3}{4}}%)"},
    };
    for (const Case& c : cases) {
        kortest::ScratchDir dir;
        const Score s = both_passes("open", std::string("1 1 ") + c.meter_in_header +
                                                " 0 0 1 1 20 0.0\nHarp\nt\n./\n" + c.first_block);
        ASSERT_EQ(s.first.status, 0) << s.first.output;
        ASSERT_EQ(s.run.status, 0) << s.run.output;
        const int key = find(s.tex, c.key);
        EXPECT_EQ(key, 17) << c.first_block;
        EXPECT_EQ(find(s.tex, c.meter), key + 1) << c.first_block;
        int signatures = 0, meters = 0;
        for (const auto& l : s.tex) {
            signatures += l.find(R"(\generalsignature)") != std::string::npos;
            meters += l.find(R"(\generalmeter)") != std::string::npos;
        }
        EXPECT_EQ(signatures, 1) << c.first_block;
        EXPECT_EQ(meters, 1) << c.first_block;
        EXPECT_EQ(s.bar_start(1), Lines{}) << c.first_block;
        EXPECT_EQ(s.bar_start(2), Lines{R"(\xbar)"}) << c.first_block;
    }
}

// A key change, a left repeat or a volta mark written after voice 1's last note of
// a block belongs to the next block's first note, as when it opens that block.
TEST(DriverScores, ChangesAfterTheLastNoteOfABlockActAtTheNextBlock) {
    const std::string solo = "1 1 4 4 4 4 0 0 1 1 20 0.0\nHarp\nt\n./\n";
    const std::string piano = "2 1 4 4 4 4 0 0 1 1 20 0.0\nPiano\ntt\n./\n";
    const auto key_change = [](const char* key) {
        return Lines{std::string(R"(\xbar\addspace{-\afterruleskip}\generalsignature{)") + key + "}%",
                     R"(\zchangecontext\addspace{-.5\afterruleskip}%)"};
    };
    const std::string voltas = "c44 d e f V1 /\nc4 d e f Vx /\nc4 d e f /\n";
    struct Case { const char* what; std::string score; int bar; Lines start; };
    const Case cases[] = {
        {"key change after voice 1", solo + "c44 d e f K+0-3 /\nc4 d e f /\n", 2, key_change("-3")},
        {"key change in the lower staff's line", piano + "c44 d e f /\nc4 d e f K+0-3 /\nc4 d e f /\nc4 d e f /\n",
         2, key_change("-3")},
        // the next block's own change at its first note replaces the one left for it
        {"two changes on one note", solo + "c44 d e f K+0-3 /\nK+0+2 c4 d e f /\n", 2, key_change("2")},
        {"the next block changes again later", solo + "c44 d e f K+0-3 /\nc4 d K+0+2 e f /\n", 2, key_change("-3")},
        {"left repeat", solo + "c44 d e f Rl /\nc4 d e f /\n", 2, {R"(\setleftrepeat)", R"(\xbar)"}},
        {"volta opens", solo + voltas, 2, {R"(\Setvolta1%)", R"(\xbar)"}},
        {"volta closes", solo + voltas, 3, {R"(\endvolta)", R"(\xbar)"}},
    };
    for (const Case& c : cases) {
        kortest::ScratchDir dir;
        const Score s = both_passes("carry", c.score);
        ASSERT_EQ(s.first.status, 0) << s.first.output;
        ASSERT_EQ(s.run.status, 0) << s.run.output;
        EXPECT_EQ(s.bar_start(c.bar), c.start) << c.what;
    }
}

// "P" with its letters and digits is one symbol up to its blank: nothing of it
// is read again as a note, a rest or a figure.
TEST(DriverScores, PageNumberingSymbolRunsToItsBlank) {
    const std::string solo = "1 1 4 4 4 4 0 0 1 1 20 0.0\nHarp\nt\n./\n";
    const std::string form_a = R"(\def\rhead{\tempo\hfil\folio}\def\lhead{\tempo\folio\hfil}%)";
    const std::string form_b = R"(\def\rhead{\tempo\folio\hfil}\def\lhead{\tempo\hfil\folio}%)";
    kortest::ScratchDir dir;
    // "l" with no page number gives form B; the "r" after it is not a rest
    const Score lr = both_passes("plr", solo + "c44 d e f /\nPlr c44 d e f /\n");
    ASSERT_EQ(lr.run.status, 0) << lr.first.output << lr.run.output;
    EXPECT_EQ(count(lr.tex, form_b), 1);
    const int bar2 = find(lr.tex, "% Bar count 2");
    ASSERT_GE(bar2, 0);
    EXPECT_EQ(lr.tex[bar2 + 2], R"(\NOTes\qu c\qu d\qu e\qu f\en%)");
    // "r" before any digit: no page number, form A; the "2" is not a figure
    const Score r2 = both_passes("pr2", solo + "c4 6 d e f /\nPr2 c4 d e f /\n");
    ASSERT_EQ(r2.run.status, 0) << r2.first.output << r2.run.output;
    EXPECT_EQ(count(r2.tex, form_a), 1);
    for (const std::string& l : r2.tex) {
        EXPECT_EQ(l.find(R"(\Figu{0}{2})"), std::string::npos) << l;
        EXPECT_NE(l.rfind(R"(\pageno)", 0), 0u) << l;
    }
}

// A movement break read in the middle of a block starts at its own system, even
// when an earlier system starts in the same block.
TEST(DriverScores, MovementBreakInsideALongerBlock) {
    struct Case { const char* blocks; int movement_bar; int plain_system_bar; };
    const Case cases[] = {
        {"c44 d e f L2M+2 g a b c /\nc4 d e f /\n", 2, -1},
        {"c44 d e f /\nL2 c4 d e f L3M+2 g a b c /\n", 3, 2},
    };
    for (const Case& c : cases) {
        kortest::ScratchDir dir;
        const Score s = both_passes("mvt", std::string("1 1 4 4 4 4 0 0 1 3 20 0.0\nCello\nb\n./\n") + c.blocks);
        ASSERT_EQ(s.first.status, 0) << s.first.output;
        ASSERT_EQ(s.run.status, 0) << s.run.output;
        ASSERT_EQ(s.layout.firstbars[1], c.plain_system_bar < 0 ? c.movement_bar : c.plain_system_bar);
        if (c.plain_system_bar > 0) {
            EXPECT_EQ(s.bar_start(c.plain_system_bar), Lines{R"(\alaligne)"});
        }
        EXPECT_EQ(s.bar_start(c.movement_bar), (Lines{R"(\newmovement20%)", m44, R"(\alaligne)"}))
            << c.blocks;
    }
}

}  // namespace
