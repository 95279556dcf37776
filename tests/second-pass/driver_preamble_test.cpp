// The preamble, the meter lines and the title line at the top of a page.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// A two-instrument score: a piano on two staves (bass below, treble above) and a flute.
std::unique_ptr<KorbState> piano_and_flute() {
    auto st = std::make_unique<KorbState>();
    ScoreState& sc = st->score;
    sc.basename = "song";
    sc.lbase = 4;
    sc.musicpts = 20;
    sc.hsize = 524.0f;
    sc.vsize = 740.0f;
    sc.curkey = 3;
    sc.nv = 3;
    // One letter for each staff after the filler in slot 0, from the bottom up; slot 3, the flute,
    // is the top staff, which the later cases change.
    sc.cleflet = {' ', 'b', 't', 't'};
    sc.noinst = 2;
    sc.nstaves[1] = 2;
    sc.nstaves[2] = 1;
    // The blanks behind the name are deliberate input: they must be gone in the \setname1 line.
    sc.instnames = {"", "Piano      ", "Flute"};
    sc.meternump = 6;
    sc.meterdenp = 8;
    // The indent is a fraction of the line width: 0.05 x 524 = 26.2, written as 26pt.
    sc.indentfrac = 0.05f;
    sc.afterruleskip = 1.0f;
    sc.pages.assign(2, kor::PageRecord{});
    // Page 1 has three systems, a title gap of 3.0 and 12.5 between staves. The last value appears
    // in the preamble and is also copied to the score.
    sc.pages[1] = {3, 3.0f, 12.5f};
    return st;
}

TEST(DriverPreamble, WholePreambleInOrder) {
    auto st = piano_and_flute();
    // The result says whether the page is to be filled by stretching; 12.5 is below the limit of
    // 20, so it is false here.
    EXPECT_FALSE(write_preamble(st->score, st->out));
    // An instrument with several staves gets its clef digits in braces, bottom staff first, as in
    // {60} for bass and treble. The flute has one staff, so its digit follows the instrument
    // number directly: \setclef20.
    const std::vector<std::string> expected = {
        "%%%%%%%%%%%%%%%%%",
        "%",
        "% song.tex",
        "%",
        "%%%%%%%%%%%%%%%%",
        R"(\input musixtex)",
        R"(\input kor)",
        R"(\input musixmad)",
        R"(\normalmusicsize%)",
        R"(\nopagenumbers)",
        R"(\tracingstats=2\relax)",
        R"(\hsize=524pt)",
        R"(\vsize740pt)",
        R"(\def\raisebarno{4.5\internote})",
        R"(\def\nbinstruments{2})",
        R"(\setstaffs12)",
        R"(\setclef1{60})",
        R"(\setname1{Piano})",
        R"(\setstaffs21)",
        R"(\setclef20)",
        R"(\setname2{Flute})",
        R"(\generalsignature{ 3}%)",
        R"(\generalmeter{\meterfrac{6}{8}}%)",
        R"(\parindent 26pt)",
        R"(\elemskip1pt\afterruleskip1.000pt\beforeruleskip0pt\relax)",
        R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{12.5}\relax)",
        R"(\readmod{song})",
        R"(\startmuflex\startpiece\addspace\afterruleskip%)",
    };
    EXPECT_EQ(st->out.mainlines, expected);
    EXPECT_EQ(st->score.raisebase, 4);
    EXPECT_FLOAT_EQ(st->score.interstaff, 12.5f);
}

// Compares whole lines and ignores their position, so a variant can be checked without repeating
// the full preamble.
bool has_line(const OutputText& out, const std::string& l) {
    for (const auto& m : out.mainlines)
        if (m == l) return true;
    return false;
}

TEST(DriverPreamble, SizeKeyAndStaffVariants) {
    struct Case {
        int musicpts, curkey;
        char last_clef;
        float interstaff;
        const char* present;
        const char* absent;
    };
    // Each row changes one thing or two against the whole preamble above. Sizes 16 and 18 both
    // select the small music; the raised bar number goes away with a bass clef on top or with only
    // two sharps. In the last row, 25 between staves exceeds 20, so the page is filled and a fixed
    // 10 is written instead.
    const Case cases[] = {
        {16, 3, 't', 8.0f, R"(\smallmusicsize%)", R"(\normalmusicsize%)"},
        {18, 3, 'b', 8.0f, R"(\smallmusicsize%)", R"(\def\raisebarno{4.5\internote})"},
        {20, 2, 't', 8.0f, R"(\stafftopmarg0pt\staffbotmarg0pt\interstaff{8.0}\relax)",
         R"(\def\raisebarno{4.5\internote})"},
        {20, 0, 't', 25.0f, R"(\stafftopmarg0pt\staffbotmarg5\Interligne\interstaff{10}\relax)", ""},
    };
    for (const Case& c : cases) {
        auto st = piano_and_flute();
        st->score.musicpts = c.musicpts;
        st->score.curkey = c.curkey;
        st->score.cleflet[3] = c.last_clef;
        st->score.pages[1].interstaff = c.interstaff;
        const bool fill = write_preamble(st->score, st->out);
        // Follows the limit of 20 in every row, so only the row with 25 expects a filled page.
        EXPECT_EQ(fill, c.interstaff > 20.0f);
        EXPECT_TRUE(has_line(st->out, c.present)) << c.present;
        // An empty text means that the row names no line to be missing.
        if (*c.absent) {
            EXPECT_FALSE(has_line(st->out, c.absent)) << c.absent;
        }
        // All these scores have three staves; \nostartrule belongs to a score with a single one.
        EXPECT_FALSE(has_line(st->out, R"(\nostartrule)"));
    }
}

TEST(DriverPreamble, SingleStaffHasNoStartRuleBeforeReadmod) {
    auto st = piano_and_flute();
    ScoreState& sc = st->score;
    sc.nv = 1;
    sc.noinst = 1;
    sc.nstaves[1] = 1;
    // The shared score has a bass clef on staff 1. Changing it to treble is what turns the digit
    // behind instrument 1 into 0.
    sc.cleflet[1] = 't';
    write_preamble(sc, st->out);
    const auto& l = st->out.mainlines;
    // The positions below are counted back from an unsigned size, which would wrap round if there
    // were fewer than three lines.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[l.size() - 3], R"(\nostartrule)");
    EXPECT_EQ(l[l.size() - 2], R"(\readmod{song})");
    EXPECT_TRUE(has_line(st->out, R"(\setclef10)"));
}

TEST(DriverPreamble, MeterLines) {
    struct Case { int n, d; const char* line; };
    // A negative numerator picks the S form and loses its sign. A numerator of 0 makes the
    // denominator a code for a sign without a fraction; the codes 2, 5, 6 and 7 give one, while 8
    // gives an empty line, as does a denominator of 0.
    const Case cases[] = {
        {6, 8, R"(\generalmeter{\meterfrac{6}{8}}%)"},
        {3, 16, R"(\generalmeter{\meterfrac{3}{16}}%)"},
        {12, 16, R"(\generalmeter{\meterfrac{12}{16}}%)"},
        {12, 8, R"(\generalmeter{\meterfrac{12}{8}}%)"},
        {-3, 4, R"(\generalmeter{\meterfracS{3}{4}}%)"},
        {0, 2, R"(\generalmeter{\meterN2}%)"},
        {0, 5, R"(\generalmeter\allabreve%)"},
        {0, 6, R"(\generalmeter\meterC%)"},
        {0, 7, R"(\generalmeter\meterIIIS%)"},
        {0, 8, ""},
        {4, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(meter_line(c.n, c.d), c.line) << c.n << "/" << c.d;
}

// A new object is made for every test, so nothing carries over between them. Inside one test the
// output lines pile up over repeated calls, while the console text is replaced each time.
class TitleBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        st = std::make_unique<KorbState>();
        ScoreState& sc = st->score;
        sc.nv = 2;
        sc.staffsep = {' ', '|', '&'};
        sc.pages.assign(3, kor::PageRecord{});
        sc.pages[1] = {2, 3.0f, 12.0f};
        sc.pages[2] = {2, 1.5f, 12.0f};
        // The scale is the title gap of the page divided by this value, 3.0 / 0.5 = 6, and the
        // spacings in the expected lines are multiples of it.
        sc.tnormal = 0.5f;   // scale 6 on page 1
    }
    // The argument acts as standard input. Left empty, it ends at once, so a prompt waiting for a
    // key gets end of input.
    std::vector<std::string> titles(const std::string& typed = "") {
        std::istringstream in(typed);
        std::ostringstream console_out;
        kor::ConsoleRedirect redirect(in, console_out);
        write_title_block(st->score, st->out);
        console = console_out.str();
        return st->out.mainlines;
    }
    std::unique_ptr<KorbState> st;
    std::string console;
};

TEST_F(TitleBlockTest, ShortFormWithoutTitles) {
    EXPECT_EQ(titles(), std::vector<std::string>{R"(\znotes|\zcharnote{16}{\titles{3.0}{}{0}{}{0}{}{0}}\en%)"});
}

TEST_F(TitleBlockTest, LongFormIsUsedUpByTheFirstPage) {
    TitleBlock& t = st->score.titles;
    t.present = true;
    t.instrument = "Violin";
    t.title = "Sonata";
    t.composer = "Bach   ";
    // The result is not needed, because the second call returns these lines too. The page number
    // may change only afterwards, or the full titles would get the gap of page 2.
    titles();
    st->score.ipage = 2;
    // With a scale of 6 the spacing is 0.4 x 6 = 2.4 after instrument and title, and 0.2 x 6 = 1.2
    // after the composer. On page 2 the titles are used up and only its gap of 1.5 is left.
    const std::vector<std::string> expected = {
        R"(\znotes|\zcharnote{16}{\titles{3.0}{Violin}{2.4}%)",
        R"({Sonata}{2.4}{Bach}{1.2}}\en%)",
        R"(\znotes|\zcharnote{16}{\titles{1.5}{}{0}{}{0}{}{0}}\en%)",
    };
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(console, "");
}

TEST_F(TitleBlockTest, NoComposerDoublesTheTitleSpacing) {
    st->score.titles.present = true;
    st->score.titles.title = "Sonata";
    // A given position replaces the usual 16 in \zcharnote.
    st->score.titles.position_given = true;
    st->score.titles.position = 20;
    // Without a composer the title takes 0.8 x 6 = 4.8, twice its usual 2.4, and the empty fields
    // get 0.
    const std::vector<std::string> expected = {
        R"(\znotes|\zcharnote{20}{\titles{3.0}{}{0}%)",
        R"({Sonata}{4.8}{}{0}}\en%)",
    };
    EXPECT_EQ(titles(), expected);
}

TEST_F(TitleBlockTest, MissingTitleWarnsAndGoesOnAtEndOfInput) {
    st->score.titles.present = true;
    st->score.titles.composer = "Bach";
    const auto lines = titles();   // nothing typed: standard input ends
    ASSERT_EQ(lines.size(), 2u);
    // The missing title still gets its 2.4, so the composer stays where it would stand under a
    // real title.
    EXPECT_EQ(lines[1], R"({}{2.4}{Bach}{1.2}}\en%)");
    EXPECT_EQ(console,
              "WARNING\n"
              "  In a title block, you have specified instrument and/or\n"
              "  composer but no title for the piece.  To suspend\n"
              "  processing hit <ctrl-break>, or <enter> to continue.\n");
}

TEST_F(TitleBlockTest, PageFillUsesFixedPositionAndSpacing) {
    // With the page filled, the gap of 3.0 and the scale no longer count: the gap and all three
    // spacings are 2.0, while the note position stays at 16.
    st->score.pagefill = true;
    st->score.titles.present = true;
    st->score.titles.instrument = "Viola";
    st->score.titles.title = "Suite";
    st->score.titles.composer = "Bach";
    const std::vector<std::string> expected = {
        R"(\znotes|\zcharnote{16}{\titles{2.0}{Viola}{2.0}%)",
        R"({Suite}{2.0}{Bach}{2.0}}\en%)",
    };
    EXPECT_EQ(titles(), expected);
}

}  // namespace
}  // namespace korb
