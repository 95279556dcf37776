// Room in front of notes, decided before a segment is written: accidentals
// that fit and are drawn big, the ones that need an ask and its resolved skip,
// dots and flags of the note before, the bar start, grace groups and xtuplets.
#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "slurs_spacing_fixture.hpp"

namespace {

using musictest::joined;
using musictest::Lines;
using musictest::Music;

// Notehead 6 points; column_width(d) = sqrt(d / 2), so a quarter column is 2.828427.
constexpr float quarter = 2.828427f;

struct Bar {
    Music m;
    std::string text;
    Bar(const std::string& music, float ptsperunit, int nv = 1) : m(music, nv, ptsperunit) {
        m.block();
        text = joined(m.bar());
    }
    const korb::SpacingState& sp() { return m.st().space; }
};

TEST(SpacingPrescan, AccidentalThatFitsIsDrawnBig) {
    // Room 10 x 2.828 = 28.3 points > (1 + 0.3 + 0.9) x 6 = 13.2: no ask.
    Bar bar("c44 d e fs /\n", 10.0f);
    EXPECT_TRUE(bar.sp().barask.empty());
    EXPECT_TRUE(kor::btest(bar.m.st().notes.accword[1][4], 3));
    EXPECT_EQ(bar.text, "\\NOTes\\qu c\\qu d\\qu e\\bigsh f\\qu f\\en%\n");
}

TEST(SpacingPrescan, OptionAsKeepsAccidentalsSmall) {
    Bar bar("As c44 d e fs /\n", 10.0f);
    EXPECT_TRUE(bar.sp().barask.empty());
    EXPECT_EQ(bar.text, "\\NOTes\\qu c\\qu d\\qu e\\sh f\\qu f\\en%\n");
}

TEST(SpacingPrescan, TwoStavesAskingAtOneTimeShareTheAsk) {
    // One entry in the bar's list; each staff places it, so the system gets a pair per staff.
    Bar bar("c44 d e fs /\nc44 d e fs /\n", 4.0f, 2);
    EXPECT_EQ(bar.sp().asktime, std::vector<int>{48});
    EXPECT_EQ(bar.sp().sysask.size(), 2u);
    EXPECT_EQ(bar.text, "\\NOTes\\qu c\\qu d\\qu e\\ask     \\sh f\\qu f&\\qu c\\qu d\\qu e\\ask     \\sh f%\n"
                        "\\qu f\\en%\n");
}

TEST(SpacingPrescan, AccidentalBetweenTheTwoTestsNeedsNothing) {
    // Room 4.5 x 2.828 = 12.7: below 13.2, not below (1 + 0.3 + 0.7) x 6 = 12.0.
    Bar bar("c44 d e fs /\n", 4.5f);
    EXPECT_TRUE(bar.sp().barask.empty());
    EXPECT_FALSE(kor::btest(bar.m.st().notes.accword[1][4], 3));
    EXPECT_EQ(bar.text, "\\NOTes\\qu c\\qu d\\qu e\\sh f\\qu f\\en%\n");
}

TEST(SpacingPrescan, AccidentalThatDoesNotFitAsksAndIsResolvedAtTheSystemEnd) {
    // Room 4 x 2.828 = 11.3 < 12.0: an ask at time 48 for 12 points over 2.828 units.
    Bar bar("c44 d e fs /\n", 4.0f);
    ASSERT_EQ(bar.sp().asktime, std::vector<int>{48});
    EXPECT_FLOAT_EQ(bar.sp().barask[0].width, 12.0f);
    EXPECT_NEAR(bar.sp().barask[0].natural, quarter, 1e-5);
    EXPECT_EQ(bar.text, "\\NOTes\\qu c\\qu d\\qu e\\ask     \\sh f\\qu f\\en%\n");

    // A line of 60 points, one bar, 20 natural units of notes: fixed = 60 - 12 - 0.4 = 47.6,
    // natural = 1 - 2.828 + 20 = 18.172, factor 2.6195; skip = 12 / 2.6195 - 2.828 = 1.75.
    korb::ScoreState& sc = bar.m.st().score;
    sc.hsize = 60.0f;
    sc.curindent = 0.0f;
    sc.sysstart = 0.0f;
    sc.sysbars = 1;
    sc.sysskips = 20.0f;
    EXPECT_FLOAT_EQ(sc.sysfixed, 12.0f);
    korb::system_end(sc, bar.m.st().space, false);
    std::string line = bar.m.st().out.mainlines[0];
    std::size_t ask = 0, asx = 0;
    korb::resolve_skips(line, bar.m.st().space, ask, asx);
    EXPECT_EQ(line, "\\NOTes\\qu c\\qu d\\qu e\\ast{1.75}\\sh f\\qu f\\en%");
}

struct AskCase {
    const char* what;
    const char* music;
    float ptsperunit;
    int time;
    float width;
    float natural;
};

TEST(SpacingPrescan, WhatEachNoteAsksFor) {
    const AskCase cases[] = {
        // dotted quarter before: 6 + 0.7 x 6 + 0.3 x 6 + 0.7 x 6 over the dotted column sqrt(12)
        {"after a dotted quarter", "c45d ds8 e4 f /\n", 4.0f, 24, 16.2f, 3.464102f},
        // bar start: barstartgap 1.0 available, one notehead less needed
        {"first note of the bar", "c44s d e f /\n", 4.0f, 0, 6.0f, 1.0f},
        // an unbeamed eighth before with its flag up: 0.7 more
        {"after an up flag", "c44 d8 es4 f4 r8 /\n", 2.0f, 24, 16.2f, 2.0f},
        // a sharp on a chord's main note shifted left stands one notehead further out:
        // 6 + 6 ("e") + 1.8 - 6 at the bar start, + 0.7 x 6, + (20 x 0.05 - 1) x 6
        {"sharp on a left-shifted main note", "c44se zd d e f /\n", 4.0f, 0, 12.0f, 1.0f},
        // three grace notes, the second flat: 6 + (3.4 x 6 + 1.2) + 1.8 over the quarter before
        {"grace group in front", "c44 G3a bf c d e f /\n", 10.0f, 16, 29.4f, 2.828427f},
        // after a mid-bar repeat the note has the bar-start gap: 6 + 0.17 x 6 + 1.8 - 6 + 0.7 x 6
        {"sharp after a mid-bar repeat", "c44 d Rl es f /\n", 4.0f, 32, 7.02f, 1.0f},
        // an arpeggio: 6 + 1.7 x 6 + 0.3 x 6
        {"arpeggio", "c44 d ? e f /\n", 4.0f, 16, 18.0f, 2.828427f},
        // the chord before has a note shifted right: one notehead more
        {"after a right-shifted chord note", "c44 zer d e f /\n", 4.0f, 16, 13.8f, 2.828427f},
        // a sharp moved left by half a notehead (field 54): 7.8 + 0.7 x 6 + 10 x 0.05 x 6
        {"sharp shifted left", "c44 ds+2-.5 e f /\n", 4.0f, 16, 15.0f, 2.828427f},
    };
    for (const AskCase& c : cases) {
        Bar bar(c.music, c.ptsperunit);
        EXPECT_EQ(bar.sp().asktime.size(), 1u) << c.what << "\n" << bar.text;
        if (bar.sp().asktime.empty()) continue;
        EXPECT_EQ(bar.sp().asktime[0], c.time) << c.what;
        EXPECT_NEAR(bar.sp().barask[0].width, c.width, 1e-4) << c.what;
        EXPECT_NEAR(bar.sp().barask[0].natural, c.natural, 1e-5) << c.what;
    }
}

TEST(SpacingPrescan, NoteAfterALongerNoteHasTheRoomItLeaves) {
    // The half note outlasts the quarter column: the sharp after it is drawn big
    // without any test of widths, even where a quarter column alone is too narrow.
    Bar bar("c24 ds4 e /\nc44 d e f /\n", 2.0f, 2);
    EXPECT_TRUE(bar.sp().asktime.empty());
    EXPECT_NE(bar.text.find("\\bigsh d\\qu d"), std::string::npos) << bar.text;
}

TEST(SpacingPrescan, ClefChangeMakesRoomForTheAccidentalBesideIt) {
    // The clef before a sharp is moved left by 0.7 noteheads, and back after it.
    Bar sharp("c44 d Cb es f /\n", 100.0f);
    EXPECT_NE(sharp.text.find("\\off{-4.2pt}\\korclef66\\off{4.2pt}"), std::string::npos) << sharp.text;
    Bar plain("c44 d Cb e f /\n", 100.0f);
    EXPECT_EQ(plain.text.find("\\off{"), std::string::npos) << plain.text;
    // A later clef change after a half note has room enough and no accidental:
    // it stands where it is, whatever the clef before it needed.
    Music later("c44 d Cb es f /\nc24 Ct d4 e //\nc44 d e f /\n", 1, 100.0f);
    Lines lines;
    ASSERT_EQ(later.run(lines), 0) << later.console();
    EXPECT_TRUE(lines.size() >= 2 && lines.back().find("\\korclef02\\ql d") != std::string::npos &&
                lines.back().find("\\off{") == std::string::npos)
        << joined(lines);
}

TEST(SpacingPrescan, GraceGroupWidths) {
    // 3.0 + 0.4 for the flat on the second note; one grace note is 1.3333 noteheads.
    Bar three("c44 G3a bf c d e f /\n", 100.0f);
    EXPECT_NEAR(three.sp().gracewidth[1], 3.4f * 6.0f, 1e-4);
    Bar one("c44 Ga d e f /\n", 100.0f);
    EXPECT_NEAR(one.sp().gracewidth[1], 1.3333f * 6.0f, 1e-4);
    // An accidental on the main note widens the group by 0.7 noteheads.
    Bar sharp("c44 Ga ds e f /\n", 100.0f);
    EXPECT_NEAR(sharp.sp().gracewidth[1], 2.0333f * 6.0f, 1e-4);
}

TEST(SpacingPrescan, TripletAgainstAQuarterScalesBothVoices) {
    // The triplet gets 3 x column_width(16/3) = 4.899 units where the quarter column has
    // 2.828: the quarter is stretched by 1.73, the triplet's notes take 0.58 of a column.
    Bar bar("c44x3 d e f4 g a //\nc44 d e f /\n", 100.0f);
    EXPECT_NE(bar.text.find("\\NOTes\\multnoteskip{0.58}"), std::string::npos) << bar.text;
    EXPECT_NE(bar.text.find("\\nextvoice\\multnoteskip{1.73}\\qu c"), std::string::npos) << bar.text;
    EXPECT_EQ(bar.text.find("multnoteskip", bar.text.find("\\en%")), std::string::npos) << bar.text;
}

TEST(SpacingPrescan, VoiceEnteringDuringTheXtupletSharesItsScaling) {
    // The triplet of quarters (16..48) starts a segment of eighths; the lower voice's
    // dotted quarter enters at 24, 8 units in. The others have column_width(8) + column_width(24)
    // = 5.464 units for the triplet's 3 x column_width(32 / 3) = 6.928: they are stretched by
    // 1.27 over both segments, the triplet's notes by 6.928 / (3 x 2.0) = 1.15.
    Bar bar("c44 d2x3 e f g4 //\nc84 d4 e4d f4 /\n", 10.0f);
    EXPECT_NE(bar.text.find("\\NOtes\\multnoteskip{1.15}"), std::string::npos) << bar.text;
    EXPECT_NE(bar.text.find("\\off{-3\\noteskip}\\nextvoice\\multnoteskip{1.27}\\sk\\en%"), std::string::npos)
        << bar.text;
    EXPECT_NE(bar.text.find("\\NOTesp\\nextvoice\\multnoteskip{1.27}\\qup e\\en%"), std::string::npos) << bar.text;
}

TEST(SpacingPrescan, AccidentalInsideAnXtupletAsksForItsVoiceAlone) {
    // A triplet note has xtnat / 3 = 1.633 units; 2 x 1.633 points < 12.0 needed.
    Bar bar("c44x3 ds e f4 g a //\nc44 d e f /\n", 2.0f);
    EXPECT_TRUE(bar.sp().asktime.empty());
    ASSERT_EQ(bar.sp().asx.size(), 1u);
    EXPECT_EQ(bar.sp().asx[0].note, 2);
    EXPECT_EQ(bar.sp().asx[0].voice, 1);
    EXPECT_FLOAT_EQ(bar.sp().asx[0].width, 12.0f);
    EXPECT_NEAR(bar.sp().asx[0].natural, 1.632993f, 1e-5);
    EXPECT_NE(bar.text.find("\\asx     \\sh"), std::string::npos) << bar.text;
    EXPECT_EQ(bar.sp().sysasx.size(), 1u);

    // With the scaling spread over two segments the skip is taken out of the
    // triplet's own spacing: 1.1547 x (1 - ((6 + 6) / 2 - 2.3094) / 6.9282) = 0.54.
    Bar spread("c44 d2x3 es f g4 //\nc84 d4 e4d f4 /\n", 2.0f);
    ASSERT_EQ(spread.sp().asx.size(), 1u);
    EXPECT_EQ(spread.sp().asx[0].note, 3);
    EXPECT_FLOAT_EQ(spread.sp().asx[0].width, 12.0f);
    EXPECT_NEAR(spread.sp().asx[0].natural, 2.309401f, 1e-5);
    EXPECT_NE(spread.text.find("\\NOtes\\multnoteskip{0.54}"), std::string::npos) << spread.text;
}

}  // namespace
