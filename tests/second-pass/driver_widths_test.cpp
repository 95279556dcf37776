// Widths that wait for the end of their system, and the assembly of the result file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/result_stream.hpp"
#include "second-pass/state/korb_state.hpp"
#include "support/test_dirs.hpp"

namespace korb {
namespace {

// The field grows with the value: three characters below 1, with no leading zero, four below 10
// and five from there on. A negative value gets one decimal in five characters. A value too wide
// for its field turns into asterisks, as in Fortran output.
TEST(DriverWidths, PlaceholderValueFields) {
    struct Case { float v; const char* field; };
    const Case cases[] = {
        {0.5f, ".50"}, {0.0f, ".00"}, {2.25f, "2.25"}, {9.99f, "9.99"},
        {12.0f, "12.00"}, {-1.2f, " -1.2"}, {123.0f, "*****"},
    };
    for (const Case& c : cases) EXPECT_EQ(skip_field(c.v), c.field) << c.v;
}

// The two kinds of placeholder draw on separate lists, each with its own counter. The caller keeps
// the counters, so the next line goes on where this one ended. A placeholder is nine characters
// with its blanks, but \ast{12.00} has eleven, so the text behind it must move rather than be
// overwritten.
TEST(DriverWidths, PlaceholdersResolveInOrderAndKeepFollowingText) {
    SpacingState sp;
    sp.askvals = {0.5f, 12.0f};
    sp.asxvals = {-1.2f};
    std::size_t ask = 0, asx = 0;
    std::string l = R"(\NOtes\ask     \qu c\asx     \qu d\ask     \en)";
    resolve_skips(l, sp, ask, asx);
    EXPECT_EQ(l, R"(\NOtes\ast{.50}\qu c\ast{ -1.2}\qu d\ast{12.00}\en)");
    EXPECT_EQ(ask, 2u);
    EXPECT_EQ(asx, 1u);
}

TEST(DriverWidths, HardSpaceLine) {
    EXPECT_EQ(resolve_hardspace(R"(\xardspace{    pt}%)", 0.0f), R"(\hardspace{ 0.0pt}%)");
    EXPECT_EQ(resolve_hardspace(R"(\xardspace{    pt}%)", 12.34f), R"(\hardspace{12.3pt}%)");
    // Too wide for the four columns: written whole, never lost as asterisks.
    EXPECT_EQ(resolve_hardspace(R"(\xardspace{    pt}%)", 999.94f), R"(\hardspace{999.9pt}%)");
    EXPECT_EQ(resolve_hardspace(R"(\xardspace{    pt}%)", 12345.67f), R"(\hardspace{12345.7pt}%)");
}

// One system of 2 bars on a 500-point line: 500 - 20 x 2 - 10 - 0.8 = 449.2
// points over 1 x 2 - 2 + 100 = 100 natural units, so 4.492 points per unit.
struct SystemFixture {
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();
    SystemFixture() {
        ScoreState& sc = st->score;
        sc.hsize = 500.0f;
        sc.musicpts = 20;
        sc.sysstart = 2.0f;
        sc.sysfixed = 10.0f;
        sc.sysbars = 2;
        sc.afterruleskip = 1.0f;
        sc.sysnatural = 2.0f;
        sc.sysskips = 100.0f;
        sc.isys = 2;
    }
};

TEST(DriverWidths, SystemEndTurnsNeedsIntoSkips) {
    SystemFixture f;
    SpacingState& sp = f.st->space;
    // Each pair is a width in points and the natural units already there. For the first, 44.92 /
    // 4.492 = 10 units, less 2, leaves 8. The second gives 1 - 3 = -2, which is cut to 0, while
    // the same pair in the asx list keeps its -2.
    sp.sysask = {{44.92f, 2.0f}, {4.492f, 3.0f}, {-4.492f, -1.0f}};
    sp.sysasx = {{4.492f, 3.0f}};
    sp.xard = {{10.0f, 1.0f}, {4.0f, 1.0f}};
    const float lf = system_end(f.st->score, sp, false);
    EXPECT_NEAR(lf, 4.492f, 1e-4);
    ASSERT_EQ(sp.askvals.size(), 3u);
    EXPECT_NEAR(sp.askvals[0], 8.0f, 1e-4);    // 10 units needed, 2 there
    EXPECT_EQ(sp.askvals[1], 0.0f);            // more there than needed: never a negative skip
    EXPECT_NEAR(sp.askvals[2], -2.0f, 1e-4);   // a negative width keeps its sign
    ASSERT_EQ(sp.asxvals.size(), 1u);
    EXPECT_NEAR(sp.asxvals[0], -2.0f, 1e-4);   // asx values are not clamped
    ASSERT_EQ(sp.hardvals.size(), 2u);
    // Hard spaces stay in points, so the natural width is converted instead: 10 - 1 x 4.492 =
    // 5.508. For the second entry 4 - 4.492 is below zero and becomes 0.
    EXPECT_NEAR(sp.hardvals[0], 10.0f - 4.492f, 1e-4);
    EXPECT_EQ(sp.hardvals[1], 0.0f);           // already covered by the natural width
    // The waiting lists and the running sums must be empty again, or the next system would count
    // this one's needs a second time.
    EXPECT_TRUE(sp.sysask.empty() && sp.sysasx.empty() && sp.xard.empty());
    EXPECT_EQ(f.st->score.sysfixed, 0.0f);
    EXPECT_EQ(f.st->score.sysnatural, 0.0f);
}

TEST(DriverWidths, LineWidthOfFirstMiddleAndLastSystems) {
    // In the expected values 50.8 is 20 x 2 + 10 + 0.8, the width that does not stretch, and 100
    // is the number of natural units. The line itself is 500 less its indentation: 450 at 0.1 and
    // 400 at 0.2.
    struct Case { int isys; bool at_end; float curindent; float expected; };
    // indentfrac 0.1: the only system is indented, a plain last system of several is
    // not, and a last system that opens a movement keeps the movement's indentation.
    const Case cases[] = {
        {1, true, 0.1f, (450.0f - 50.8f) / 100.0f},
        {3, true, 0.0f, (500.0f - 50.8f) / 100.0f},
        {3, true, 0.2f, (400.0f - 50.8f) / 100.0f},
        {3, false, 0.2f, (400.0f - 50.8f) / 100.0f},
    };
    for (const Case& c : cases) {
        SystemFixture f;
        f.st->score.indentfrac = 0.1f;
        f.st->score.curindent = c.curindent;
        f.st->score.isys = c.isys;
        EXPECT_NEAR(system_end(f.st->score, f.st->space, c.at_end), c.expected, 1e-4) << c.isys;
    }
}

// With no natural units left the stretch would be a division by zero, so system_end ends the run
// with a message instead of returning a value.
TEST(DriverWidths, DegenerateSystemStops) {
    SystemFixture f;
    f.st->score.sysskips = 0.0f;   // 2 - 2 + 0: nothing to stretch
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        system_end(f.st->score, f.st->space, false);
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_plain);
    }
    EXPECT_NE(out.str().find("Stop - Program terminated."), std::string::npos);
}

// A main text with the opening block, the two inputs and a few later lines.
std::vector<std::string> main_text() {
    return {"%1", "%", "% a.tex", "%", "%5", R"(\input musixtex)", R"(\input kor)", R"(\input musixmad)",
            R"(\readmod{a})", R"(\xardspace{    pt}%)", R"(\Notes\ask     \en   )", "   ", R"(\bye)"};
}

// The result file's text after the stream took main in one piece at the end.
std::string assembled(KorbState& st, ResultStream& result, std::vector<std::string> main,
                      const std::vector<std::string>& literals, bool dottedshort) {
    kortest::ScratchDir dir;
    result.finish("a.tex", st.score, st.space, main, literals, dottedshort);
    return kortest::read_file("a.tex");
}

TEST(DriverWidths, AssemblyPutsEveryPieceInPlace) {
    auto st = std::make_unique<KorbState>();
    ScoreState& sc = st->score;
    sc.type0tex = true;
    sc.preamble_tex = {R"(\def\x{1}   )"};
    sc.figures = true;
    sc.fixdrop_lines = {R"(\def\fixdrop{\advance\sysno by 1\ifcase\sysno%)", R"(\figdrop= 4     \fi}%)"};
    st->space.askvals = {2.25f};
    st->space.hardvals = {0.0f};
    const std::vector<std::string> literals = {R"(\input defs%  )"};
    const std::string expected =
        "%1\n%\n% a.tex\n%\n%5\n"
        "\\def\\x{1}\n"
        "\\input musixtex\n\\input kor\n"
        "\\input musixpoi\n"
        "\\def\\fixdrop{\\advance\\sysno by 1\\ifcase\\sysno%\n\\figdrop= 4     \\fi}%\n"
        "\\input musixmad\n"
        "\\readmod{a}\n"
        "\\input defs%\n"
        "\\hardspace{ 0.0pt}%\n"
        "\\Notes\\ast{2.25}\\en\n"
        "\n"
        "\\bye\n";
    ResultStream result;
    EXPECT_EQ(assembled(*st, result, main_text(), literals, true), expected);
}

TEST(DriverWidths, AssemblyWithoutExtras) {
    auto st = std::make_unique<KorbState>();
    st->space.askvals = {0.5f};
    st->space.hardvals = {1.0f};
    const std::string expected =
        "%1\n%\n% a.tex\n%\n%5\n\\input musixtex\n\\input kor\n\\input musixmad\n\\readmod{a}\n"
        "\\hardspace{ 1.0pt}%\n\\Notes\\ast{.50}\\en\n\n\\bye\n";
    ResultStream result;
    EXPECT_EQ(assembled(*st, result, main_text(), {}, false), expected);
}

// Lines and values leave memory system by system; the result is the same
// as from one piece at the end, and the head still gets what the end brings.
TEST(DriverWidths, TextSpilledAsItGoes) {
    auto st = std::make_unique<KorbState>();
    SpacingState& sp = st->space;
    std::vector<std::string> main = main_text();
    main.pop_back();
    sp.hardvals = {1.0f};
    ResultStream result;
    result.spill(main, sp);   // the "\ask" waits for its value
    EXPECT_TRUE(main.empty());
    EXPECT_TRUE(sp.hardvals.empty());
    main = {R"(\Notes\asx     \ask     \en)", R"(\bye)"};
    sp.askvals = {0.5f, 2.25f};
    sp.asxvals = {-1.2f};
    const std::string expected =
        "%1\n%\n% a.tex\n%\n%5\n\\input musixtex\n\\input kor\n\\input musixpoi\n\\input musixmad\n"
        "\\readmod{a}\n\\input defs%\n"
        "\\hardspace{ 1.0pt}%\n\\Notes\\ast{.50}\\en\n\n\\Notes\\ast{ -1.2}\\ast{2.25}\\en\n\\bye\n";
    EXPECT_EQ(assembled(*st, result, main, {R"(\input defs%)"}, true), expected);
}

// A skip placeholder is found wherever it stands in a line of any length,
// among backslashes and letters that nearly spell it.
TEST(DriverWidths, SkipPlaceholderFoundAtEveryColumn) {
    auto st = std::make_unique<KorbState>();
    std::vector<std::string> main = main_text();
    main.resize(9);   // up to "\readmod{a}"
    std::string expected = "%1\n%\n% a.tex\n%\n%5\n\\input musixtex\n\\input kor\n\\input musixmad\n\\readmod{a}\n";
    const std::string filler = R"(\a\az\sa)";
    for (std::size_t before = 0; before <= 20; ++before) {
        for (std::size_t after : {0u, 1u, 7u, 13u}) {
            const std::string lead = filler.substr(0, before % filler.size()) + std::string(before / filler.size(), 'y');
            const std::string tail(after, 'q');
            main.push_back(lead + R"(\ask     )" + tail);
            expected += lead + R"(\ast{.50})" + tail + "\n";
            st->space.askvals.push_back(0.5f);
        }
    }
    main.push_back(R"(\a\az\a\sa\s\a)");   // nothing to fill in
    expected += "\\a\\az\\a\\sa\\s\\a\n";
    ResultStream result;
    EXPECT_EQ(assembled(*st, result, main, {}, false), expected);
}

// A placeholder left without a value stops the run; no result appears and
// the one of an earlier run stays as it was.
TEST(DriverWidths, MissingValueKeepsTheOldResult) {
    kortest::ScratchDir dir;
    kortest::write_file("a.tex", "old\n");
    auto st = std::make_unique<KorbState>();
    std::vector<std::string> main = main_text();
    st->space.hardvals = {1.0f};
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        ResultStream result;
        result.finish("a.tex", st->score, st->space, main, {}, false);
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_plain);
    }
    EXPECT_EQ(out.str(), "More ask placeholders than values\nStop - Program terminated.\n");
    EXPECT_EQ(kortest::read_file("a.tex"), "old\n");
    EXPECT_FALSE(kortest::file_exists("a.tex.part"));
}

TEST(DriverWidths, ResultFileAppearsOnlyWhenWritten) {
    kortest::ScratchDir dir;
    write_result("piece.tex", [](std::ostream& f) { return static_cast<bool>(f << "a\nb\n"); });
    EXPECT_EQ(kortest::read_file("piece.tex"), "a\nb\n");
    EXPECT_FALSE(kortest::file_exists("piece.tex.part"));
}

}  // namespace
}  // namespace korb
