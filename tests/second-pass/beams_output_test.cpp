// The TeX of beams: where the beam starts and how steep it is, the beam lines
// between notes, beamed notes, joined beams, xtuplet numbers and brackets, and
// what a beam leaves for ornaments and figures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/numbers.hpp"
#include "beams_test_bar.hpp"
#include "second-pass/beams/beam_geometry.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/beams/beam_writers.hpp"

using beamtest::Note;
using beamtest::rest;
using beamtest::TestBar;

namespace {

// Writes beam 1 of voice ivx note by note, as bar engraving calls the writers.
std::vector<std::string> write_beam(TestBar& bar, int ivx = 1, int ib = 1) {
    korb::KorbState& st = *bar.st;
    std::vector<std::string> out;
    out.push_back(korb::write_beam_start(st, 1, ivx, ib));
    const int first = st.beams.beamfirst[ivx][ib];
    const int last = st.beams.beamlast[ivx][ib];
    out.push_back(korb::write_beam_first(st, 1, ivx, ib, first));
    for (int ip = first + 1; ip < last; ++ip) out.push_back(korb::write_beam_middle(st, 1, ivx, ib, ip));
    out.push_back(korb::write_beam_end(st, 1, ivx, ib, last));
    return out;
}

// A beam over every note of voice 1, stems dir, the lines given per note.
void beamed(TestBar& bar, const std::vector<Note>& notes, char dir, const std::vector<int>& mult) {
    bar.voice(1, notes);
    bar.beam(1, 1, 1, static_cast<int>(notes.size()), dir, mult);
}

}  // namespace

TEST(BeamGeometry, NearestIntegerUsesPointFiveZeroZeroOne) {
    EXPECT_EQ(kor::nearest(2.4999f), 3) << "one ten-thousandth below the half already rounds up";
    EXPECT_EQ(kor::nearest(2.4998f), 2);
    EXPECT_EQ(kor::nearest(-2.4999f), -3);
    EXPECT_EQ(kor::nearest(-2.4f), -2);
    EXPECT_EQ(kor::nearest(0.0f), 0);
}

TEST(BeamGeometry, MedianPairSlope) {
    const float x[] = {0, 1, 2, 3};
    const float level[] = {30, 30, 30, 30};
    EXPECT_EQ(korb::median_pair_slope(x, level), 0.0f);
    // Slopes -10 -4 -2 2 2 2: of the two middle entries -2 and 2 the upper stays (same size).
    const float zigzag[] = {32, 22, 24, 26};
    EXPECT_EQ(korb::median_pair_slope(x, zigzag), 2.0f);
    // Slopes 1 and 0.5 beside three copies of a level pair: the level pair wins.
    const float two[] = {30, 31, 31};
    EXPECT_EQ(korb::median_pair_slope({x, 3}, {two, 3}), 0.0f);
    // Slopes 1 2 7/3 3 3 3: the lower middle entry is smaller in size.
    const float rising[] = {30, 31, 34, 37};
    EXPECT_FLOAT_EQ(korb::median_pair_slope(x, rising), 7.0f / 3.0f);
}

TEST(BeamStart, LevelAndSlope) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        float slopefac;
        const char* start;
    };
    const Case cases[] = {
        {"four eighths at one pitch: level slope 0", std::vector<Note>(4, Note{32, 8}), 2.0f, R"(\ibu1f0)"},
        {"rising a third", {{30, 8}, {32, 8}}, 2.0f, R"(\ibu1e2)"},
        {"too steep: slope 9", {{30, 8}, {36, 8}}, 4.0f, R"(\ibu1f9)"},
        {"falling: slope in braces", {{32, 8}, {30, 8}}, 2.0f, R"(\ibu1f{-2})"},
        {"far below the staff: pulled up, slope from the ends", {{18, 8}, {10, 8}}, 2.0f, R"(\ibu1b0)"},
        {"a short stem moves the beam away", {{30, 8}, {34, 8}, {30, 8}}, 2.0f, R"(\ibu1f0)"},
        {"long stems refit by least squares", {{32, 8}, {22, 8}, {24, 8}, {26, 8}}, 2.0f, R"(\ibu1d{-1})"},
    };
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, c.notes, 'u', std::vector<int>(c.notes.size(), 1));
        bar.st->score.slopefac = c.slopefac;
        EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), c.start) << c.what;
    }
}

TEST(BeamStart, OptionHMakesTheBeamHorizontal) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}, {32, 8}}, 'u', {1, 1});
    bar.flag2(1, 1, 2);
    EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), R"(\ibu1e0)");
}

TEST(BeamStart, StemsDownInVoiceTwo) {
    TestBar bar(2, 4);
    bar.voice(2, {{40, 4}, {40, 4}}, 1);
    bar.beam(2, 1, 1, 2, 'l', {2, 2});
    EXPECT_EQ(write_beam(bar, 2), (std::vector<std::string>{R"(\ibbl2{'g}0)", R"(\qb2g)", R"(\tbl2\qb2g)"}));
}

TEST(BeamStart, UserHeightAndExtraLines) {
    // "[-10" over a high and a low note: the beam comes below its first note, which moves left.
    TestBar bar(2, 4);
    beamed(bar, {{44, 8}, {28, 8}}, 'u', {1, 1});
    kor::setbits(bar.notes().nflag1[1][1], 6, 11, 20);
    bar.notes().nflag1[1][1] = kor::ibset(bar.notes().nflag1[1][1], 30);
    EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), R"(\loff{\ibu1f{-9}})");

    TestBar extra(2, 4);
    beamed(extra, std::vector<Note>(2, Note{32, 8}), 'u', {1, 1});
    kor::setbits(extra.notes().nflag2[1][1], 2, 27, 2);
    EXPECT_EQ(korb::write_beam_start(*extra.st, 1, 1, 1), R"(\ibbbu1f0\tbbbu1\tbbu1)");
}

TEST(BeamStart, ForcedBeamMovedPastItsNotesTurnsItsEnd) {
    // A bracketed beam pushed through its notes by the user's height: the start is
    // shifted aside and the end, on the far side of the beam, points the other way.
    struct Case { int pitch; char dir; int height; std::vector<std::string> text; };
    const Case cases[] = {
        {30, 'u', 20, {R"(\loff{\ibu1{`a}0})", R"(\qb1{'d})", R"(\tbl1\qb1d)"}},
        {40, 'l', 40, {R"(\roff{\ibl1{'''c}0})", R"(\qb1{``g})", R"(\tbu1\qb1g)"}},
    };
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, std::vector<Note>(2, Note{c.pitch, 8}), c.dir, {1, 1});
        for (int ip = 1; ip <= 2; ++ip) bar.notes().nflag1[1][ip] = kor::ibset(bar.notes().nflag1[1][ip], 30);
        kor::setbits(bar.notes().nflag1[1][1], 6, 11, c.height);
        EXPECT_EQ(write_beam(bar), c.text) << c.dir;
    }
}

TEST(BeamNotes, LinesChangeBetweenNotes) {
    struct Case {
        const char* what;
        std::vector<Note> notes;
        std::vector<int> mult;
        std::vector<std::string> text;
        bool doubledot = false;   // the first note has "dd"
    };
    const Case cases[] = {
        {"eighth, two sixteenths, eighth", {{30, 8}, {30, 4}, {30, 4}, {30, 8}}, {1, 2, 2, 1},
         {R"(\ibu1d0)", R"(\qb1d)", R"(\nbbu1\qb1d)", R"(\tbbu1\qb1d)", R"(\tbu1\qb1d)"}},
        {"sixteenth then eighth", {{30, 4}, {30, 8}}, {2, 1}, {R"(\ibbu1d0)", R"(\rbbu1\qb1d)", R"(\tbu1\qb1d)"}},
        {"dotted eighth and sixteenth", {{30, 12}, {30, 4}}, {1, 2},
         {R"(\ibu1d0)", R"(\qbp1d)", R"(\tbbu1\tbu1\qb1d)"}},
        {"sixteenth, eighth, sixteenth", {{30, 4}, {30, 8}, {30, 4}}, {2, 1, 2},
         {R"(\ibbu1d0)", R"(\rbbu1\qb1d)", R"(\qb1d)", R"(\tbbu1\tbu1\qb1d)"}},
        {"eighth, sixteenth, 32nd, 32nd", {{30, 8}, {30, 4}, {30, 2}, {30, 2}}, {1, 2, 3, 3},
         {R"(\ibu1d0)", R"(\qb1d)", R"(\nbbu1\qb1d)", R"(\nbbbu1\qb1d)", R"(\tbu1\qb1d)"}},
        {"32nd, sixteenth, eighth", {{30, 2}, {30, 4}, {30, 8}}, {3, 2, 1},
         {R"(\ibbbu1d0)", R"(\rbbbu1\qb1d)", R"(\tbbu1\qb1d)", R"(\tbu1\qb1d)"}},
        {"double-dotted eighth", {{30, 14}, {30, 2}}, {1, 3}, {R"(\ibu1d0)", R"(\qbpp1d)", R"(\tbbbu1\tbbu1\tbu1\qb1d)"}, true},
    };
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, c.notes, 'u', c.mult);
        if (c.doubledot) bar.flag2(1, 1, 3);
        EXPECT_EQ(write_beam(bar), c.text) << c.what;
    }
}

TEST(BeamNotes, DotWrittenMRepeatsThePitchLetter) {
    // A dotted eighth whose dot is written "m": the letter comes once more, in
    // braces after a bare letter, else the letter inside the octave braces.
    struct Case { int pitch; const char* text; };
    const Case cases[] = {{29, R"(\qbm1c{c})"}, {36, R"(\qbm1{'c}c)"}};
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, {{c.pitch, 12}, {30, 4}}, 'u', {1, 2});
        bar.notes().ornword[1][1] = kor::ibset(0, 13);
        EXPECT_EQ(korb::beamed_note_text(*bar.st, 1, 1, 1, '1'), c.text) << c.pitch;
    }
}

TEST(BeamNotes, RestRestartAndShortLineBeforeIt) {
    // A middle note whose next note is a rest changes nothing on that side.
    TestBar bar(2, 4);
    beamed(bar, {{30, 4}, {30, 4}, {rest, 4}, {30, 4}}, 'u', {2, 2, 2, 2});
    const std::vector<std::string> text = write_beam(bar);
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text[2], R"(\qb1d)");
    EXPECT_EQ(text[3], R"(\qs)");
    EXPECT_EQ(text[4], R"(\tbu1\qb1d)") << "the last note looks past the rest";

    // "][" after a sixteenth: one line reaches across to the next note.
    TestBar restart(2, 4);
    beamed(restart, {{30, 4}, {30, 4}, {30, 4}, {30, 4}}, 'u', {2, 2, 2, 2});
    restart.flag2(1, 2, 20);
    const std::vector<std::string> r = write_beam(restart);
    EXPECT_EQ(r[2], R"(\tbbu1\qb1d)");
    EXPECT_EQ(r[3], R"(\nbbu1\qb1d)");
}

TEST(BeamNotes, LeadingRestIsWrittenAloneAndTheBeamStartsAfterIt) {
    TestBar bar(2, 4);
    beamed(bar, {{rest, 8}, {30, 8}, {30, 8}, {30, 8}}, 'u', {1, 1, 1, 1});
    korb::KorbState& st = *bar.st;
    EXPECT_EQ(korb::write_beam_start(st, 1, 1, 1), R"(\ds)");
    EXPECT_EQ(st.beams.beamstate, 2);
    EXPECT_EQ(st.beams.beamfirst[1][1], 2);
    EXPECT_EQ(st.notes.notedur[1][1], 0);
    EXPECT_EQ(korb::write_beam_start(st, 1, 1, 1), R"(\ibu1d0)");
    EXPECT_EQ(st.beams.beamstate, 0);
    EXPECT_EQ(korb::write_beam_first(st, 1, 1, 1, 2), R"(\qb1d)");
}

TEST(BeamNotes, JoinedBeamsShareTheFirstBeamsNumber) {
    // [c8 d8]j then [j e8 f8] with stems turned down: the second beam closes the first.
    TestBar bar(2, 4);
    bar.voice(1, std::vector<Note>(4, Note{30, 8}));
    bar.beam(1, 1, 1, 2, 'u', {1, 1});
    bar.beam(1, 2, 3, 4, 'l', {1, 1});
    bar.flag3(1, 2, 23);
    bar.flag3(1, 3, 24);
    korb::KorbState& st = *bar.st;
    EXPECT_EQ(korb::write_beam_end(st, 1, 1, 1, 2), R"(\qb1d)") << "no beam end after j";
    EXPECT_EQ(korb::write_beam_first(st, 1, 1, 2, 3), R"(\qb1d)");
    EXPECT_TRUE(st.beams.joinedvoice[1]);
    EXPECT_EQ(korb::write_beam_end(st, 1, 1, 2, 4), R"(\tbu1\qb1d)");
    EXPECT_FALSE(st.beams.joinedvoice[1]);
}

TEST(BeamNotes, JoinedBeamDoesNotLendItsNumberToOtherVoices) {
    // Voice 1 ends a beam with "j"; its next beam starts with "j" and runs past a
    // segment, in which voice 2 writes a beam of its own before voice 1 goes on.
    TestBar bar(2, 4, 2);
    bar.voice(1, std::vector<Note>(4, Note{30, 8}));
    bar.notes().pitchlev[2][1] = bar.notes().pitchlev[2][2] = 30;
    bar.notes().notedur[2][1] = bar.notes().notedur[2][2] = 8;
    bar.beam(1, 1, 1, 2, 'u', {1, 1});
    bar.beam(1, 2, 3, 4, 'u', {1, 1});
    bar.beam(2, 1, 1, 2, 'u', {1, 1});
    bar.flag3(1, 2, 23);
    bar.flag3(1, 3, 24);
    korb::KorbState& st = *bar.st;
    korb::write_beam_end(st, 1, 1, 1, 2);
    EXPECT_EQ(korb::write_beam_first(st, 1, 1, 2, 3), R"(\qb1d)");
    EXPECT_EQ(korb::write_beam_first(st, 2, 2, 1, 1), R"(\qb2d)");
    EXPECT_EQ(korb::write_beam_end(st, 2, 2, 1, 2), R"(\tbu2\qb2d)");
    EXPECT_EQ(korb::write_beam_end(st, 1, 1, 2, 4), R"(\tbl1\qb1d)") << "voice 1 still continues its joined beam";
}

TEST(BeamNotes, OneNoteBeamClosesItself) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}}, 'u', {1});
    bar.beams().saveddigit = '3';
    bar.beams().joined = true;   // bar engraving marks every one-note beam so
    EXPECT_EQ(korb::write_beam_end(*bar.st, 1, 1, 1, 1), R"(\tbu1\qb1d)");
}

TEST(Xtuplets, NumberOverABeamedTriplet) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 0}, {30, 0}, {30, 16}}, 'u', {1, 1, 1});
    bar.st->space.xtvoice[1] = true;
    bar.st->space.xtn[1] = 3;
    EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), R"(\xnum{1.00}{`g}3\ibu1{'d}0)");
    EXPECT_FLOAT_EQ(bar.beams().geo[1].xtmid, 1.0f);
}

TEST(Xtuplets, NumberOfAnXtupletThatStartsInsideABeam) {
    // An eighth, then three sixteenth-triplets in an eighth, all under one beam.
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}, {30, 0}, {30, 0}, {30, 8}}, 'u', {1, 2, 2, 2});
    bar.st->space.xtn[1] = 3;
    EXPECT_EQ(write_beam(bar), (std::vector<std::string>{R"(\ibu1d0)", R"(\qb1d)", R"(\xnum{1.00}{`g}3\nbbu1\qb1{'d})",
                                                         R"(\qb1d)", R"(\tbu1\qb1d)"}));
    EXPECT_FLOAT_EQ(bar.beams().geo[1].xtmid, 1.0f);
}

TEST(Xtuplets, XtupletInsideABeamIsSpacedByItsShareOfTheValue) {
    // An eighth, then three sixteenth-triplets in an eighth: each triplet note is
    // a column of 8 / 3 units, sqrt(4 / 3) wide when widths grow as the square root.
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}, {30, 0}, {30, 0}, {30, 8}}, 'u', {1, 2, 2, 2});
    bar.st->score.spacexp = 0.0f;
    bar.st->space.xtn[1] = 3;
    korb::write_beam_start(*bar.st, 1, 1, 1);
    const korb::BeamGeometry& geo = bar.beams().geo[1];
    EXPECT_FLOAT_EQ(geo.xpos[2], 2.0f);
    EXPECT_FLOAT_EQ(geo.xpos[4], 2.0f + 2.0f * std::sqrt(4.0f / 3.0f));
    EXPECT_FLOAT_EQ(geo.xtmid, std::sqrt(4.0f / 3.0f));
}

TEST(Xtuplets, BracketOverAnUnbeamedTriplet) {
    // A triplet of quarters in a half: no beam lines, a bracket under the notes.
    TestBar bar(2, 4);
    beamed(bar, {{30, 0}, {30, 0}, {30, 32}}, 'u', {0, 0, 0});
    bar.st->space.xtvoice[1] = true;
    bar.st->space.xtn[1] = 3;
    EXPECT_EQ(write_beam(bar), (std::vector<std::string>{R"(\xnum{1.00}{`g}3\unbkt f{2.00}0)", R"(\qu{'d})",
                                                         R"(\qu d)", R"(\qu d)"}));
}

TEST(Xtuplets, SuppressedNumberOfABeamedXtuplet) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 0}, {30, 0}, {30, 16}}, 'u', {1, 1, 1});
    bar.st->space.xtvoice[1] = true;
    bar.st->space.xtn[1] = 3;
    bar.flag2(1, 1, 31);
    EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), R"(\ibu1d0)");
}

TEST(Xtuplets, OneNoteBeamOfAnXtupletIsWrittenUnbeamed) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}}, 'u', {1});
    bar.st->space.xtvoice[1] = true;
    bar.st->space.xtn[1] = 2;
    bar.flag2(1, 1, 31);   // number suppressed
    EXPECT_EQ(korb::write_beam_start(*bar.st, 1, 1, 1), "");
    EXPECT_EQ(bar.beams().beamstate, 4);
    bar.beams().joined = true;
    EXPECT_EQ(korb::write_beam_end(*bar.st, 1, 1, 1, 1), R"(\cu d)");
    EXPECT_EQ(bar.beams().beamstate, 0);
}

TEST(Xtuplets, FieldOfTheNumberOffset) {
    EXPECT_EQ(korb::xtuplet_field(0.5f), "0.50");
    EXPECT_EQ(korb::xtuplet_field(0.994f), "0.99");
    EXPECT_EQ(korb::xtuplet_field(0.996f), "1.00");
    EXPECT_EQ(korb::xtuplet_field(12.0f), "12.00");
    EXPECT_EQ(korb::xtuplet_field(-0.3f), "-0.30");
}

TEST(Xtuplets, MemberWithoutItsClosingNoteIsTrouble) {
    TestBar bar(2, 4);
    beamed(bar, {{30, 8}, {30, 0}, {30, 0}}, 'u', {1, 1, 1});
    try {
        korb::write_beam_start(*bar.st, 1, 1, 1);
        FAIL();
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_plain);
    }
    EXPECT_EQ(bar.console_out.str(), "Trouble.  Call Dr. Vell!\nStop - Program terminated.\n");
}

TEST(BeamStart, OrnamentLevelsBeyondTheBeam) {
    struct Case { int pitch; char dir; int level; };
    // Stems up at 32: 32 + 6 - 1 + 3 = 40; stems down at 40: 40 - 6 + 1 - 3 = 32, kept 5 below the line.
    const Case cases[] = {{32, 'u', 40}, {40, 'l', 30}};
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, std::vector<Note>(4, Note{c.pitch, 8}), c.dir, {1, 1, 1, 1});
        bar.notes().ornword[1][2] = kor::ibset(0, 1);
        korb::write_beam_start(*bar.st, 1, 1, 1);
        const korb::BeamTables& bt = bar.beams();
        EXPECT_EQ(bt.nornlevel[1], 1);
        EXPECT_EQ(bt.ornlevel[1][1], c.level) << c.dir;
        EXPECT_EQ(bt.ornlevk[1], 1);
        EXPECT_TRUE(kor::btest(bar.notes().ornword[1][2], 22));
        EXPECT_FALSE(kor::btest(bar.notes().ornword[1][1], 22));
    }
}

TEST(BeamStart, FiguresDropBelowTheBeamedNotes) {
    struct Case { int pitch; char dir; int drop; };
    // Stems up at 30: 35 - 30 + 1.01 gives 6; stems down at 40 the beam's edge is at 34, above the default 4.
    const Case cases[] = {{30, 'u', 6}, {40, 'l', 4}};
    for (const Case& c : cases) {
        TestBar bar(2, 4);
        beamed(bar, std::vector<Note>(2, Note{c.pitch, 8}), c.dir, {1, 1});
        bar.st->score.figures = true;
        bar.st->score.figdrop = {4, 4, 4};
        bar.notes().hasfig[2] = 1;
        korb::write_beam_start(*bar.st, 1, 1, 1);
        EXPECT_EQ(bar.st->score.figdrop[2], c.drop) << c.dir;
    }
}
