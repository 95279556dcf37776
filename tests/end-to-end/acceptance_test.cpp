// Whole runs of small scores (kora, then korb) and the exact TeX they give:
// the preamble and title line of whole headers; how eighths and sixteenths are
// beamed in each meter, what breaks a beam, forced and two-voice directions and
// a triplet's own beam; slur numbers, directions and staccato clearance; and
// the skip an accidental without room is given at the end of its system.
// Beamed notes stand at one pitch, so each slope is 0 and the beam's level is
// the notes' own level, whatever the system's width. Where a figure depends on
// the layout the first pass chose, it is worked out from "kortex.dat".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "common/fields.hpp"
#include "common/layout_file.hpp"
#include "support/whole_run.hpp"

namespace {

using kortest::Lines;
using kortest::split_lines;

// One treble staff, no pickup, key of C, one page of one system.
std::string treble(const char* meter) {
    return std::string("1 1 ") + meter + " " + meter + " 0 0 1 1 20 0\nFlute\nt\n./\n";
}

// The same with a bass staff.
std::string bass(const char* meter) {
    return std::string("1 1 ") + meter + " " + meter + " 0 0 1 1 20 0\nCello\nb\n./\n";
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

// The note groups among the lines of a result.
Lines note_groups_of(const Lines& tex) {
    Lines groups;
    bool in_bars = false, in_group = false;
    for (const std::string& l : tex) {
        if (l.rfind("% Bar count", 0) == 0) in_bars = true;
        if (in_bars && (in_group || opens_group(l))) {
            groups.push_back(l);
            in_group = !ends_with(l, "\\en%");
        }
    }
    return groups;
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
    return note_groups_of(split_lines(kortest::read_file("piece.tex")));
}

struct ScoreCase {
    const char* what;
    std::string score;
    Lines groups;
};

TEST(AcceptanceBeams, AutomaticBeamsAndTheirText) {
    const ScoreCase cases[] = {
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
        // "\r" draws the sixteenth's second line as a stub to the right.
        {"2/4, a sixteenth then a dotted eighth", treble("2 4") + "g14 g8d g4 /\n",
         {R"(\Notes\ibbu1g0\rbbu1\qb1g\en%)", R"(\NOtesp\tbu1\qbp1g\en%)", R"(\NOTes\qu g\en%)"}},
        // The dotted eighth crosses the middle of the bar: no beam, each note
        // in a group of its own step.
        {"4/4, dotted quarter, dotted eighth, sixteenth", treble("4 4") + "g44d g8d g1 g4 g8 /\n",
         {R"(\NOTesp\qup g\en%)", R"(\NOtesp\cup g\en%)", R"(\Notes\ccu g\en%)", R"(\NOTes\qu g\en%)",
          R"(\NOtes\cu g\en%)"}},
        // A forced beam that opens on a rest: the rest is written as an eighth
        // rest and the beam starts at the next note.
        {"2/4, a forced beam opening on a rest", treble("2 4") + "[ r8 g84 g g ] /\n",
         {R"(\NOtes\ds\ibu1g0\qb1g\qb1g\tbu1\qb1g\en%)"}},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(note_groups(c.score), c.groups) << c.what;
}

TEST(AcceptanceBeams, DirectionsOfBeams) {
    const ScoreCase cases[] = {
        {"high notes: stems down", treble("2 4") + "g85 g g g /\n",
         {R"(\NOtes\ibl1{'g}0\qb1g\qb1g\qb1g\tbl1\qb1g\en%)"}},
        {"a forced beam keeps its \"u\"", treble("2 4") + "[u g85 g g g ] /\n",
         {R"(\NOtes\ibu1{'g}0\qb1g\qb1g\qb1g\tbu1\qb1g\en%)"}},
        // The staff's first voice beams down, its second voice up, whatever
        // their pitches; the second voice has the number 2 (one staff).
        {"two voices on a staff", treble("2 4") + "c85 c c c //\ng84 g g g /\n",
         {R"(\NOtes\ibl1{'c}0\qb1c\qb1c\qb1c\tbl1\qb1c\nextvoice\ibu2g0\qb2g\qb2g%)", R"(\qb2g\tbu2\qb2g\en%)"}},
        // The second voice's half notes: "\sk" for each eighth column between.
        {"beamed eighths over half notes", treble("4 4") + "g84 g g g g g g g //\ng24 g /\n",
         {R"(\NOtes\ibl1g0\qb1g\qb1g\qb1g\tbl1\qb1g\ibl1g0\qb1g\qb1g\qb1g\tbl1\qb1g%)",
          R"(\nextvoice\hu g\sk\sk\sk\hu g\en%)"}},
        // Bass staff, four d on the middle line (level 23): up while the
        // middle-line flag is set, down after one "B".
        {"beam on the middle line of a bass staff", bass("2 4") + "d83 d d d /\n",
         {R"(\NOtes\ibu1{'D}0\qb1D\qb1D\qb1D\tbu1\qb1D\en%)"}},
        {"the same after \"B\"", bass("2 4") + "B d83 d d d /\n",
         {R"(\NOtes\ibl1{'D}0\qb1D\qb1D\qb1D\tbl1\qb1D\en%)"}},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(note_groups(c.score), c.groups) << c.what;
}

TEST(AcceptanceSlurs, NumbersDirectionsAndClearance) {
    const ScoreCase cases[] = {
        // Slur 1 takes number 8, the overlapping slur 2 takes 7; slur 3 starts
        // where slur 1 ends and gets 8 again. All below the notes (under the
        // middle line, stems up).
        {"numbers 8, 7, then 8 again", treble("4 4") + "c44 s1 d s2 e s1 s3 f s2 | g4 s3 a b c /\n",
         {R"(\NOTes\islurd8c\qu c\islurd7d\qu d\tslur8e\islurd8e\qu e\tslur7f\qu f\en%)",
          R"(\NOTes\tslur8g\qu g\qu{'a}\ql b\ql c\en%)"}},
        // First voice: below, and its end on a down stem moves 0.8 noteheads
        // left. The slur is over by then, so the second voice has 8 again:
        // above, on an up stem, so its start moves 0.8 noteheads right.
        {"two voices on a staff", treble("4 4") + "c45 s d e f s //\nc44 s d e f s /\n",
         {R"(\NOTes\islurd8{'c}\ql c\ql d\ql e\ts8f{-.8}\ql f\nextvoice\isu8c{.8}%)",
          R"(\qu c\qu d\qu e\tslur8f\qu f\en%)"}},
        // A staccato on the notehead side moves the slur's start away from the
        // note: by one level from a space, by two from a line.
        {"staccato in a space, stem up, slur down", treble("4 4") + "c45u o. sl a44 g f s /\n",
         {R"(\NOTes\islurd8{'b}\lpz c\qu c\qu a\qu{`g}\tslur8f\qu f\en%)"}},
        {"staccato on a line, stem up, slur down", treble("4 4") + "d45u o. sl a44 g f s /\n",
         {R"(\NOTes\islurd8{'b}\lpz d\qu d\qu a\qu{`g}\tslur8f\qu f\en%)"}},
    };
    for (const ScoreCase& c : cases) EXPECT_EQ(note_groups(c.score), c.groups) << c.what;
}

// The opening of the result up to the title line of page 1, for whole headers.
// The page sizes, the bar-line factor and page 1's spacing come from the layout
// the first pass chose, read back from "kortex.dat".
struct PreambleCase {
    const char* what;
    std::string score;
    Lines middle;        // from "\def\raisebarno" or "\def\nbinstruments" to the meter line
    float indentfrac;
    const char* before_readmod;   // "\nostartrule" for one staff, else ""
    const char* separators;       // of the title line
};

TEST(AcceptancePreamble, WholeHeadersThroughBothPasses) {
    const PreambleCase cases[] = {
        // Two instruments: a piano of two staves (bass below, treble above) and
        // a flute; three sharps with a treble top staff raise the bar numbers.
        {"piano and flute, 6/8, three sharps",
         "3 -2 2 1 6 8 6 8 0 3 1 1 20 0.05\nPiano\nFlute\nbtt\n./\nc23d /\nc24d /\nc25d /\n",
         {R"(\def\raisebarno{4.5\internote})", R"(\def\nbinstruments{2})", R"(\setstaffs12)", R"(\setclef1{60})",
          R"(\setname1{Piano})", R"(\setstaffs21)", R"(\setclef20)", R"(\setname2{Flute})",
          R"(\generalsignature{ 3}%)", R"(\generalmeter{\meterfrac{6}{8}}%)"},
         0.05f, "", "|&"},
        // One horn in bass clef, alla breve printed, two flats, small size.
        {"horn, alla breve, two flats", "1 1 2 2 0 5 0 -2 1 1 16 0\nHorn\nb\n./\nc23 d /\n",
         {R"(\def\nbinstruments{1})", R"(\setstaffs11)", R"(\setclef16)", R"(\setname1{Horn})",
          R"(\generalsignature{-2}%)", R"(\generalmeter\allabreve%)"},
         0.0f, R"(\nostartrule)", ""},
        // Three sharps, but a bass clef on the top staff: no raise.
        {"cello in C, 3/4 printed as 3/4", "1 1 3 4 3 4 0 3 1 1 20 0\nCello\nb\n./\nc43 d e /\n",
         {R"(\def\nbinstruments{1})", R"(\setstaffs11)", R"(\setclef16)", R"(\setname1{Cello})",
          R"(\generalsignature{ 3}%)", R"(\generalmeter{\meterfrac{3}{4}}%)"},
         0.0f, R"(\nostartrule)", ""},
    };
    for (const PreambleCase& c : cases) {
        kortest::ScratchDir dir;
        kortest::write_file("piece.kor", c.score);
        ASSERT_EQ(kortest::run_program(KORA_EXE, "", "piece\n").status, 0) << c.what;
        std::ifstream dat(kor::layout_file_name);
        kor::LayoutFileReader layout(dat);
        const kor::LayoutHead head = layout.read_head();
        std::vector<kor::PageRecord> pages;
        int firstbar = 0;
        const kor::LayoutSizes sizes = layout.read_sizes_and_pages(pages, firstbar);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        ASSERT_EQ(kortest::run_program(KORB_EXE, "", "").status, 0) << c.what;

        const bool small = c.score.find(" 16 0\n") != std::string::npos;
        const int width = static_cast<int>(sizes.linewidth + 0.1f);
        const int height = static_cast<int>(sizes.pageheight + 0.1f);
        const int indent = static_cast<int>(c.indentfrac * sizes.linewidth + 0.1f);
        const float gap = pages[0].interstaff;
        const bool fill = gap > 20.0f;
        Lines expected = {"%%%%%%%%%%%%%%%%%", "%", "% piece.tex", "%", "%%%%%%%%%%%%%%%%",
                          R"(\input musixtex)", R"(\input kor)", R"(\input musixmad)",
                          small ? R"(\smallmusicsize%)" : R"(\normalmusicsize%)", R"(\nopagenumbers)",
                          R"(\tracingstats=2\relax)", R"(\hsize=)" + kor::iw(width, 3) + "pt",
                          R"(\vsize)" + kor::iw(height, static_cast<int>(std::log10(static_cast<float>(height))) + 1) + "pt"};
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.push_back(R"(\parindent )" + kor::iw(indent, indent < 10 ? 1 : indent < 100 ? 2 : 3) + "pt");
        expected.push_back(R"(\elemskip1pt\afterruleskip)" + kor::fw(head.barfac, 5, 3) +
                           R"(pt\beforeruleskip0pt\relax)");
        expected.push_back(fill ? R"(\stafftopmarg0pt\staffbotmarg5\Interligne\interstaff{10}\relax)"
                                : R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{)" +
                                      kor::fw(gap, gap < 9.95f ? 3 : 4, 1) + R"(}\relax)");
        if (*c.before_readmod) expected.push_back(c.before_readmod);
        expected.push_back(R"(\readmod{piece})");
        expected.push_back(R"(\startmuflex\startpiece\addspace\afterruleskip%)");
        // No title block: the short title line, at the layout's default position.
        const float v = fill ? 2.0f : pages[0].vfill;
        const int at = fill ? 16 : head.c16b;
        expected.push_back(std::string(R"(\znotes)") + c.separators + R"(\zcharnote{)" +
                           kor::iw(at, static_cast<int>(std::log10(at + 0.01f)) + 1) + R"(}{\titles{)" +
                           kor::fw(v, v < 0.95f ? 2 : v < 9.95f ? 3 : 4, 1) + R"(}{}{0}{}{0}{}{0}}\en%)");
        expected.push_back("% Bar count 1");

        const Lines tex = split_lines(kortest::read_file("piece.tex"));
        ASSERT_GE(tex.size(), expected.size()) << c.what;
        EXPECT_EQ(Lines(tex.begin(), tex.begin() + static_cast<long>(expected.size())), expected) << c.what;
    }
}

// A sharp without room in its quarter column asks for space; at the end of the
// system the ask becomes the skip "\ast{...}". Twelve bars of quarters, stems
// down (no trailing space), squeezed onto one line; the sharp in the last bar.
TEST(AcceptanceSpacing, AccidentalWithoutRoomGetsItsSkip) {
    kortest::ScratchDir dir;
    std::string score = treble("4 4");
    for (int block = 1; block < 4; ++block) score += "c45 d e f | c d e f | c d e f /\n";
    score += "c45 d e f | c d e f | c d e fs /\n";
    kortest::write_file("piece.kor", score);
    ASSERT_EQ(kortest::run_program(KORA_EXE, "", "piece\n").status, 0);
    std::ifstream dat(kor::layout_file_name);
    kor::LayoutFileReader layout(dat);
    const kor::LayoutHead head = layout.read_head();
    std::vector<kor::PageRecord> pages;
    int firstbar = 0;
    const kor::LayoutSizes sizes = layout.read_sizes_and_pages(pages, firstbar);
    const float ptsperunit = layout.read_ptsperunit();
    const kor::SystemRecord sys = layout.read_system();
    ASSERT_EQ(sizes.nsyst, 1);
    ASSERT_EQ(sys.nbars, 12);
    ASSERT_EQ(kortest::run_program(KORB_EXE, "", "").status, 0);

    // A notehead is 6 points at size 20. The sharp needs 6 + 0.3 x 6 + 0.7 x 6
    // = 12 points, where the quarter column after e offers ptsperunit x a.
    const float a = sys.scale * std::pow(std::sqrt(8.0f), 1.0f - sys.alpha);
    ASSERT_LT(ptsperunit * a, 12.0f) << "the line is not tight enough for the case";
    // The only fixed width of the system is that ask's 12 points, its only
    // extra natural width a; one system, no indentation: the full line.
    const float nbars = static_cast<float>(sys.nbars);
    const float linefactor = (sizes.linewidth - 20.0f * sys.fixed - 12.0f - 0.4f * nbars) /
                             (head.barfac * nbars - a + sys.natwidth);
    const float v = std::max(12.0f / linefactor - a, 0.0f);
    const std::string skip = kor::fw(v, v < 0.995f ? 3 : v < 9.995f ? 4 : 5, 2);
    const Lines groups = note_groups_of(split_lines(kortest::read_file("piece.tex")));
    ASSERT_EQ(groups.size(), 12u);
    EXPECT_EQ(groups[0], R"(\NOTes\ql{'c}\ql d\ql e\ql f\en%)");
    EXPECT_EQ(groups[11], R"(\NOTes\ql{'c}\ql d\ql e\ast{)" + skip + R"(}\sh f\ql f\en%)");
}

// A triplet of eighths outside brackets: a beam of its own, stems up from the
// pitch test, its number "3" on the stem side above the beam, and its notes
// squeezed into a group of its own by the factor that makes three eighth
// columns fill the space of one quarter.
TEST(AcceptanceBeams, TripletOfEighthsGetsItsOwnBeamAndNumber) {
    kortest::ScratchDir dir;
    kortest::write_file("piece.kor", treble("2 4") + "g44x3 g g g4 /\n");
    ASSERT_EQ(kortest::run_program(KORA_EXE, "", "piece\n").status, 0);
    std::ifstream dat(kor::layout_file_name);
    kor::LayoutFileReader layout(dat);
    layout.read_head();
    std::vector<kor::PageRecord> pages;
    int firstbar = 0;
    layout.read_sizes_and_pages(pages, firstbar);
    const float ptsperunit = layout.read_ptsperunit();
    const kor::SystemRecord sys = layout.read_system();
    ASSERT_EQ(kortest::run_program(KORB_EXE, "", "").status, 0);

    auto colwidth = [&](float d) { return sys.scale * std::pow(std::sqrt(d / 2.0f), 1.0f - sys.alpha); };
    // Three notes of a third of a quarter in a quarter's column.
    const float notefac = colwidth(16.0f / 3.0f) * 3.0f / (colwidth(16.0f) * 3.0f);
    // The number stands over the middle of the three notes (two steps of
    // one scaled column), half a notehead (3 points) to the right; at level
    // 33 + 9 = 42, a b two octaves up from where the voice starts.
    const float step = colwidth(16.0f) * notefac;
    const float x = (step + step) / 2.0f + 0.5f * 6.0f / ptsperunit;
    ASSERT_LT(x, 9.995f);
    const std::string number = R"(\xnum{)" + (x < 0.995f ? "0" + kor::fw(x, 3, 2) : kor::fw(x, 4, 2)) + R"(}{''b}3)";
    const Lines expected = {
        R"(\NOTes\multnoteskip{0)" + kor::fw(notefac, 3, 2) + "}" + number + R"(\ibu1{``g}0\qb1g\qb1g%)",
        R"(\tbu1\qb1g\en%)",
        R"(\NOTes\qu g\en%)",
    };
    EXPECT_EQ(note_groups_of(split_lines(kortest::read_file("piece.tex"))), expected);
}

}  // namespace
