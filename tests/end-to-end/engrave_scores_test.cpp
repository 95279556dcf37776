// Plain scores through both programs: the note groups written for notes,
// rests, chords, accidentals, dotted rhythms, second voices, several staves,
// clef and key changes, repeats, segni and the lines left for the bar line.
#include <gtest/gtest.h>


#include "support/whole_run.hpp"

namespace {

using kortest::engrave;
using kortest::holds_block;
using kortest::joined;
using kortest::Lines;

const char* const violin = "1 1 4 4 4 4 0 0 1 1 20 0\nViolin\nt\n./\n";
const char* const cello = "1 1 4 4 4 4 0 0 1 1 20 0\nCello\nb\n./\n";
const char* const duo = "2 2 4 4 4 4 0 0 1 1 20 0\nFlute\nOboe\ntt\n./\n";
const char* const piano = "2 1 4 4 4 4 0 0 1 1 20 0\nPiano\ntt\n./\n";

struct ScoreCase {
    const char* what;
    std::string score;
    Lines block;   // consecutive lines of the result
};

void expect_blocks(const ScoreCase* begin, const ScoreCase* end) {
    for (const ScoreCase* c = begin; c != end; ++c) {
        Lines lines = engrave(c->score);
        EXPECT_TRUE(holds_block(lines, c->block)) << c->what << "\n" << joined(lines);
    }
}

TEST(EngraveScores, NotesRestsAndVoices) {
    const ScoreCase cases[] = {
        {"four quarters", std::string(violin) + "c44 d e f /\n",
         {"\\NOTes\\qu c\\qu d\\qu e\\qu f\\en%"}},
        {"two instruments", std::string(duo) + "c44 d e f /\ne44 f g a /\n",
         {"\\NOTes\\qu c\\qu d\\qu e\\qu f&\\qu e\\qu f\\qu g\\qu{'a}\\en%"}},
        {"one instrument on two staves", std::string(piano) + "c44 d e f /\ne44 f g a /\n",
         {"\\NOTes\\qu c\\qu d\\qu e\\qu f|\\qu e\\qu f\\qu g\\qu{'a}\\en%"}},
        {"two voices on a staff", std::string(violin) + "c45 d e f //\nc44 b43 a g /\n",
         {"\\NOTes\\ql{'c}\\ql d\\ql e\\ql f\\nextvoice\\qu c\\qu b\\qu a\\qu{`g}\\en%"}},
        {"second voice rests and the line limit", std::string(violin) + "c45 d e f //\nr4 c44 r2 /\n",
         {"\\NOTes\\ql{'c}\\ql d\\ql e\\ql f\\nextvoice\\raise2\\internote\\qp\\qu c%", "\\lifthpause1\\en%"}},
        // The sharp has room in its column, so it is drawn big.
        {"chord and accidental", std::string(violin) + "c44 ze zg fs g a /\n",
         {"\\NOTes\\zq e\\zq g\\qu c\\bigsh f\\qu f\\qu g\\qu{'a}\\en%"}},
        {"dotted rests and short notes", std::string(violin) + "c44 r8d e1 r2 /\n",
         {"\\NOTes\\qu c\\en%", "\\NOtesp\\dsp\\en%", "\\Notes\\ccu e\\en%", "\\NOTEs\\hpause\\en%"}},
        {"dotted quarter, eighth and half", std::string(violin) + "c44d d8 e2 /\n",
         {"\\NOTesp\\qup c\\en%", "\\NOtes\\cu d\\en%", "\\NOTEs\\hu e\\en%"}},
        // 7/4 of a quarter is 28 units, a step of its own.
        {"double-dotted quarter", std::string(violin) + "c44dd d1 e2 /\n",
         {"\\NOTesp\\qupp c\\en%", "\\Notes\\ccu d\\en%", "\\NOTEs\\hu e\\en%"}},
        {"quarter rest moved up", std::string(violin) + "r4+4 d44 e f /\n",
         {"\\NOTes\\raise4\\internote\\qp\\qu d\\qu e\\qu f\\en%"}},
        {"half rest moved down", std::string(violin) + "r2-12 c44 d /\n",
         {"\\NOTEs\\lifthpause{-6}\\en%", "\\NOTes\\qu c\\qu d\\en%"}},
        // Upper-case letters on a bass staff, counted from two octaves down.
        {"bass staff", std::string(cello) + "c43 e g b /\n",
         {"\\NOTes\\qu{'C}\\ql E\\ql G\\ql{'B}\\en%"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

TEST(EngraveScores, LinesBeforeAndAfterTheNoteGroups) {
    const ScoreCase cases[] = {
        {"clef change inside the bar", std::string(violin) + "c44 d Cb e f /\n",
         {"\\NOTes\\qu c\\qu d\\en%", "\\setclef16%", "\\kornewclefs", "\\NOTes\\korclef66\\ql{''E}\\ql F\\en%"}},
        {"left repeat inside the bar", std::string(violin) + "c44 d Rl e f /\n",
         {"\\NOTes\\qu c\\qu d\\en%", "\\advance\\barno-1%", "\\leftrepeat", "\\NOTes\\qu e\\qu f\\en%"}},
        {"key change inside the bar", std::string(violin) + "c44 d K+0+1 e f /\n",
         {"\\NOTes\\qu c\\qu d\\en%", "\\generalsignature{1}%", "\\zchangecontext\\addspace{-.5\\afterruleskip}%",
          "\\NOTes\\qu e\\qu f\\en%"}},
        {"segno over both staves", std::string(duo) + "c44 og-3 d e f /\ne44 f g a /\n",
         {"\\znotes\\segnoo{-3}9&\\segnoo{-3}9\\en",
          "\\NOTes\\qu c\\qu d\\qu e\\qu f&\\qu e\\qu f\\qu g\\qu{'a}\\en%"}},
        {"whole-bar rest beside a playing staff", std::string(duo) + "r0 /\nc44 d e f /\n",
         {"\\NOTes&\\qu c\\qu d\\qu e\\qu f\\en%", "\\def\\atnextbar{\\znotes\\centerbar{\\pause}&&\\en}%"}},
        // A second voice's rest stands two internotes up.
        {"whole-bar rest of a second voice", std::string(violin) + "c45 d e f //\nr0 /\n",
         {"\\NOTes\\ql{'c}\\ql d\\ql e\\ql f\\nextvoice\\en%",
          "\\def\\atnextbar{\\znotes\\centerbar{\\liftpause1}&\\en}%"}},
        // At the start of the first system the rest is 0.7 x 20 points wider.
        {"multibar rest", std::string(violin) + "rm3 /\nc44 d e f /\n",
         {"\\def\\atnextbar{\\znotes\\mbrest{3}{14}0\\en}%", "\\advance\\barno2%"}},
        // The second header line of "l" stands over the top staff as the tempo.
        {"tempo text", std::string(violin) + "l\nAllegro  \nc44 d e f /\n",
         {"\\NOTes\\zcharnote{-6}{\\tempo\\kern-10pt Allegro}\\qu c\\qu d\\qu e\\qu f\\en%"}},
    };
    expect_blocks(std::begin(cases), std::end(cases));
}

}  // namespace
