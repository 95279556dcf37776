// The shipped showcase score, a sonatina that uses every symbol of the input
// language, goes through both passes and gives the TeX its notation asks for.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::read_file;
using kortest::run_program;

struct ShowcaseRun {
    kortest::RunResult first;
    kortest::RunResult second;
    std::vector<std::string> lines;   // the .tex, line by line
    std::string music;                // the same with wrapped lines joined
};

// Both passes on a copy of examples/showcase.kor in a fresh directory.
ShowcaseRun run_showcase() {
    kortest::ScratchDir dir;
    kortest::write_file("showcase.kor", read_file(std::string(KOR_SOURCE_DIR) + "/examples/showcase.kor"));
    ShowcaseRun run{run_program(KORA_EXE, "showcase", ""), {}, {}, {}};
    if (run.first.status != 0) return run;
    run.second = run_program(KORB_EXE, "", "");
    if (run.second.status != 0 || !kortest::file_exists("showcase.tex")) return run;
    std::istringstream in(read_file("showcase.tex"));
    for (std::string l; std::getline(in, l);) {
        run.lines.push_back(l);
        // A long line of music is cut after a "%"; joining the pieces lets a
        // mark and its note be found whatever column the cut fell at.
        if (!l.empty() && l[0] != '%') run.music += l.back() == '%' ? l.substr(0, l.size() - 1) : l;
    }
    return run;
}

const ShowcaseRun& showcase() {
    static const ShowcaseRun run = run_showcase();
    return run;
}

bool has_line(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line) return true;
    return false;
}

TEST(Showcase, BothPassesEndNormally) {
    const auto& run = showcase();
    ASSERT_EQ(run.first.status, 0) << run.first.output;
    EXPECT_NE(run.first.output.find("Done with first pass.  Now run korb."), std::string::npos);
    ASSERT_EQ(run.second.status, 0) << run.second.output;
    EXPECT_NE(run.second.output.find("Done with second pass.  Now run TeX"), std::string::npos);
    // The general pause of the capriccio is announced on the console.
    EXPECT_NE(run.second.output.find("Multibar rest, bars  14-  15"), std::string::npos) << run.second.output;
}

TEST(Showcase, NoNumberOverflowsItsField) {
    const auto& run = showcase();
    ASSERT_FALSE(run.lines.empty());
    for (const auto& l : run.lines) {
        if (!l.empty() && l[0] != '%') {
            EXPECT_EQ(l.find('*'), std::string::npos) << l;
        }
    }
}

TEST(Showcase, PreambleSetsUpTheInstrumentsKeyAndMeter) {
    const char* const lines[] = {
        R"(\hsize=524pt)",
        R"(\def\nbinstruments{2})",
        R"(\setstaffs12)",               // the harpsichord on two staves,
        R"(\setclef1{60})",              // bass clef below, treble above
        R"(\setname1{Harpsichord})",
        R"(\setstaffs21)",
        R"(\setclef20)",
        R"(\setname2{Violin})",
        R"(\generalsignature{ 2}%)",     // written in C, printed a tone higher
        R"(\generalmeter{\meterfrac{4}{4}}%)",
        R"(\parindent 52pt)",            // a tenth of the 524-point line
    };
    const auto& run = showcase();
    for (const char* l : lines) EXPECT_TRUE(has_line(run.lines, l)) << l;
}

TEST(Showcase, MarksStandAtTheirNotes) {
    struct Case { const char* what; const char* tex; };
    const Case cases[] = {
        // bar 1: the top note (a, printed from g) has its mordent a third above
        {"mordent", R"(\mordent{'c}\ql a)"},
        // bar 1: a chord from f to d on one staff, spread by an arpeggio
        {"arpeggio", R"(\raisearp03)"},
        // bar 4: a trill of length 2.5 over a half note
        {"trill", R"(\trille{'g}{2.5}\hl d)"},
        // bar 4: the lower voice's half note f moved right by 0.8 of a 6-point head, and back
        {"shift", R"(\off{4.8pt}\hl f\off{-4.8pt})"},
        // bar 8: a slashed grace note c before the half note b
        {"grace", R"({\grcu{''c}\off{-\noteskip}})"},
        // bar 9: mf moved down two steps and right by 1.5
        {"dynamic", R"(\roffset{1.5}{\zcharnote{`e}{\mf}})"},
        // bar 11: literal TeX copied as written
        {"literal", R"(\zcharnote{-4}{\it dolce})"},
        // bar 12: a 7 above a flattened 5
        {"figure", R"(\Figu{-1}{\fsmfl}\Figu{0}{5}\Figu{4}{7})"},
    };
    const auto& run = showcase();
    for (const auto& c : cases) EXPECT_NE(run.music.find(c.tex), std::string::npos) << c.what << ": " << c.tex;
}

TEST(Showcase, VoltasMovementAndMultibarRest) {
    const char* const lines[] = {
        R"(\Setvolta1%)",
        R"(\Setvolta2%)",
        // the capriccio is for the violin alone
        R"(\newnoi{1}%)",
        R"(\nostartrule)",
        R"(\setstaffs11%)",
        R"(\setclef10%)",
        R"(\setname1{Violin}%)",
        R"(\newmovement20%)",            // two units of space, after a final double bar
        R"(\parindent 78pt)",            // its own indentation, 0.15 of the line
        R"(\def\atnextbar{\znotes\mbrest{2}{0}0\en}%)",
        R"(\advance\barno1%)",
    };
    const auto& run = showcase();
    for (const char* l : lines) EXPECT_TRUE(has_line(run.lines, l)) << l;
}

TEST(Showcase, PieceEndsWithTheFinalBarAndThePage) {
    const auto& run = showcase();
    ASSERT_GE(run.lines.size(), 3u);
    const std::size_t n = run.lines.size();
    EXPECT_EQ(run.lines[n - 3], R"(\Endpiece)");
    EXPECT_EQ(run.lines[n - 2], R"(\vfill\eject\endmuflex)");
    EXPECT_EQ(run.lines[n - 1], R"(\bye)");
}

}  // namespace
