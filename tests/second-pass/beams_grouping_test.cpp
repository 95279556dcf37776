// Which notes of a bar share a beam, how many lines each note carries and
// which way the stems point.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "beams_test_bar.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/beams/beam_meter.hpp"
#include "second-pass/beams/xtuplet_beams.hpp"
#include "second-pass/notation/stem_direction.hpp"

using beamtest::Note;
using beamtest::rest;
using beamtest::TestBar;

namespace {

using Beam = std::tuple<int, int, char>;   // first note, last note, stems

// Note and beam numbers count from 1, so slot 0 is never read. The beams come out in table order,
// which makes a comparison with this list check the order of the beams as well as their contents.
std::vector<Beam> beams_of(TestBar& bar, int ivx) {
    std::vector<Beam> out;
    const korb::BeamTables& bt = bar.beams();
    for (int ib = 1; ib <= bt.nbeams[ivx]; ++ib)
        out.emplace_back(bt.beamfirst[ivx][ib], bt.beamlast[ivx][ib], bt.beamdir[ivx][ib]);
    return out;
}

// p and q are both included: p = 1, q = 4 gives four counts. Reading past the notes of the voice
// is not caught here.
std::vector<int> lines_of(TestBar& bar, int ivx, int p, int q) {
    std::vector<int> out;
    for (int ip = p; ip <= q; ++ip) out.push_back(bar.beams().beammult[ivx][ip]);
    return out;
}

// Notes of one value at one pitch below the middle line, so stems go up.
std::vector<Note> run(int count, int dur, int pitch = 30) { return std::vector<Note>(count, Note{pitch, dur}); }

// The left list is taken by value and extended, so a chain of runs reads from left to right in
// time order. The note numbers in the expected beams depend on that order.
std::vector<Note> operator+(std::vector<Note> a, const std::vector<Note>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(BeamMeter, KindAndGroupsFollowTheMeter) {
    struct Case { int n, d, kind, groups; };
    const Case cases[] = {
        {4, 4, 1, 2}, {3, 4, 2, 1}, {2, 4, 1, 1}, {6, 4, 2, 2}, {6, 8, 3, 2},
        {12, 8, 3, 4}, {2, 2, 1, 2}, {3, 2, 1, 3}, {3, 8, 3, 1}, {1, 4, 1, 1},
    };
    for (const Case& c : cases) {
        korb::BeamTables bt;
        // beams_from_meter sets its first argument to 0, so each case passes a local copy and
        // keeps the table's n for the failure message.
        int meternum = c.n;
        korb::beams_from_meter(meternum, c.d, bt);
        EXPECT_EQ(bt.beamkind, c.kind) << c.n << "/" << c.d;
        EXPECT_EQ(bt.beamgroups, c.groups) << c.n << "/" << c.d;
        EXPECT_EQ(meternum, 0) << "the pending meter is consumed";
    }
}

TEST(BeamMeter, MeterOfMoreThanFourGroupsBeamsEveryGroup) {
    // 10/4 beams by half bars like 4/4; 15/8 by dotted quarters like 6/8.
    struct Case { int n, d, groups; std::vector<Beam> beams; };
    const Case cases[] = {
        {10, 4, 5, {{1, 4, 'u'}, {5, 8, 'u'}, {9, 12, 'u'}, {13, 16, 'u'}, {17, 20, 'u'}}},
        {15, 8, 5, {{1, 3, 'u'}, {4, 6, 'u'}, {7, 9, 'u'}, {10, 12, 'u'}, {13, 15, 'u'}}},
    };
    for (const Case& c : cases) {
        TestBar bar(c.n, c.d);
        EXPECT_EQ(bar.beams().beamgroups, c.groups);
        // The voice must fill the bar with eighths. A quarter-note beat holds two of them, so 10/4
        // needs 10 * 2 = 20, while 15/8 needs 15 * 1.
        bar.voice(1, run(c.n * (c.d == 4 ? 2 : 1), 8));
        korb::group_beams(*bar.st, 1);
        EXPECT_EQ(beams_of(bar, 1), c.beams) << c.n << "/" << c.d;
    }
}

TEST(BeamMeter, ForcedBeamInTheFifthGroupKeepsItsSlots) {
    // 10/4: [c8 d8] in the last half bar; the other two eighths there stay apart.
    TestBar bar(10, 4);
    // Eight quarters take 8 * 16 = 128 units, exactly four half bars. The eighths then start at
    // 128, 136, 144 and 152, so the bracket from 128 to 144 holds notes 9 and 10, and notes 11 and
    // 12 get a beam of their own beside it.
    bar.voice(1, run(8, 16) + run(4, 8));
    bar.forced(1, 128, 144);
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{9, 10, 'u'}, {11, 12, 'u'}}));
}

TEST(FindBeam, AutomaticGroupsByMeter) {
    struct Case {
        const char* what;
        int n, d;
        std::vector<Note> notes;
        std::vector<Beam> beams;
    };
    // Rests count in the note numbers: in the rest case note 3 is the rest and note 4 is left
    // alone before the half bar, so the next beam starts at 5. In the case passing the first
    // quarter, 8 + 12 = 20 units go by before note 3, and notes 3 and 4 fill 20 to 32. The dotted
    // eighth across the half bar runs from 24 to 36, past the boundary at 32.
    const Case cases[] = {
        {"4/4 eight eighths: two half-bar beams", 4, 4, run(8, 8), {{1, 4, 'u'}, {5, 8, 'u'}}},
        {"4/4 sixteenths then eighths: first quarter, second quarter, half bar", 4, 4, run(8, 4) + run(4, 8),
         {{1, 4, 'u'}, {5, 8, 'u'}, {9, 12, 'u'}}},
        {"4/4 dotted eighths and sixteenths: by quarters", 4, 4,
         std::vector<Note>{{30, 12}, {30, 4}, {30, 12}, {30, 4}} + run(4, 8), {{1, 2, 'u'}, {3, 4, 'u'}, {5, 8, 'u'}}},
        {"4/4 notes passing the first quarter: only a later pattern fits", 4, 4,
         std::vector<Note>{{30, 8}, {30, 12}, {30, 4}, {30, 8}} + run(4, 8), {{3, 4, 'u'}, {5, 8, 'u'}}},
        {"3/4 six eighths: one beam", 3, 4, run(6, 8), {{1, 6, 'u'}}},
        {"6/8 six eighths: two beams of three", 6, 8, run(6, 8), {{1, 3, 'u'}, {4, 6, 'u'}}},
        {"2/2 eight eighths", 2, 2, run(8, 8), {{1, 4, 'u'}, {5, 8, 'u'}}},
        {"a lone eighth between quarters stays unbeamed", 4, 4, run(1, 16) + run(1, 8) + run(2, 16) + run(1, 8), {}},
        {"a rest breaks the beam", 4, 4, run(2, 8) + std::vector<Note>{{rest, 8}} + run(5, 8),
         {{1, 2, 'u'}, {5, 8, 'u'}}},
        {"a dotted eighth across the half bar ends automatic beaming", 4, 4,
         std::vector<Note>{{30, 24}, {30, 12}, {30, 4}, {30, 16}, {30, 8}}, {}},
        {"stems down over notes above the middle line", 2, 4, run(4, 8, 38), {{1, 4, 'l'}}},
    };
    for (const Case& c : cases) {
        TestBar bar(c.n, c.d);
        bar.voice(1, c.notes);
        korb::group_beams(*bar.st, 1);
        EXPECT_EQ(beams_of(bar, 1), c.beams) << c.what;
    }
}

TEST(FindBeam, NoteMarkedWithABreaksAutomaticBeams) {
    TestBar bar(2, 4);
    bar.voice(1, run(4, 8));
    // Bit 18 of nflag2 is the mark under test. It takes note 3 out of automatic beaming, which
    // leaves note 4 without a neighbour to beam with, so only the first pair remains.
    bar.flag2(1, 3, 18);
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 2, 'u'}}));
}

TEST(FindBeam, PairedSixtyFourthsBeamWithTheirPartners) {
    // 2/4: four 64ths, two 32nds and an eighth fill the first quarter.
    TestBar bar(2, 4);
    // The first quarter adds up as 4 * 1 + 2 * 2 + 8 = 16 units, and the last note fills the
    // second quarter.
    bar.voice(1, run(4, 1) + run(2, 2) + run(1, 8) + run(1, 16));
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 7, 'u'}}));
    EXPECT_EQ(lines_of(bar, 1, 1, 7), (std::vector<int>{4, 4, 4, 4, 3, 3, 1}));

    // Two 32nds and a pair of 64ths: the beam ends on the pair's second note.
    TestBar end(2, 4);
    // Here the 32nds and 64ths end at 2 * 2 + 2 * 1 = 6, and the eighth runs from 6 to 14, outside
    // the beam. The closing rest of 2 units brings the total to the bar's 32.
    end.voice(1, run(2, 2) + run(2, 1) + run(1, 8) + run(1, 16) + std::vector<Note>{{rest, 2}});
    korb::group_beams(*end.st, 1);
    EXPECT_EQ(beams_of(end, 1), (std::vector<Beam>{{1, 4, 'u'}}));
}

TEST(ForcedBeams, BracketsComeFirstAndKeepTheirDirection) {
    // 4/4: [u c8 d e] f8 g4 a4, the notes high on the staff.
    TestBar bar(4, 4);
    bar.voice(1, run(4, 8, 40) + run(2, 16, 40));
    bar.forced(1, 0, 24, 'u');
    bar.forced(1, 64, 80, 'l');   // belongs to the next bar
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 3, 'u'}}));
    EXPECT_EQ(bar.notes().nfbeam[1], 1) << "the bar's beam is taken off the list";
    // The remaining bracket moves down to slot 1, and its start is still the 64 it was entered
    // with: grouping a bar does not shift the times to the next bar.
    EXPECT_EQ(bar.notes().fbeamstart[1][1], 64);
    EXPECT_EQ(bar.notes().fbeamdir[1][1], 'l');
}

TEST(ForcedBeams, AutomaticBeamsFillTheRestOfTheBarInOrder) {
    // 2/4: c8 d8 [e8 f8]: the automatic beam comes before the forced one in the table.
    TestBar bar(2, 4);
    bar.voice(1, run(4, 8));
    // The bracket covers notes 3 and 4. It still lands in the second slot, because the table is
    // ordered by position in the bar and not by which kind of beam was found first.
    bar.forced(1, 16, 32);
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 2, 'u'}, {3, 4, 'u'}}));
}

TEST(ForcedBeams, MultiplicityGivenWithM) {
    TestBar bar(2, 4);
    bar.voice(1, run(4, 8));
    bar.forced(1, 0, 32);
    // The multiplicity 2 is stored in the first note's nflag2, and bit 21 is set along with it.
    // Only that note changes, to two lines; notes 2 to 4 keep the single line of an eighth.
    kor::setbits(bar.notes().nflag2[1][1], 3, 22, 2);
    bar.flag2(1, 1, 21);
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(lines_of(bar, 1, 1, 4), (std::vector<int>{2, 1, 1, 1}));
}

TEST(ForcedBeams, BracketOffTheNotesIsATimingProblem) {
    struct Case { int start, end; };
    // The quarters start at 0, 16, 32 and 48 and the bar ends at 64. So 4 is not the start of a
    // note, 12 lies inside the first one, and 72 is beyond the bar.
    const Case cases[] = {{4, 16}, {0, 12}, {48, 72}};   // mid-note start, mid-note end, across the bar line
    for (const Case& c : cases) {
        TestBar bar(4, 4);
        bar.voice(1, run(4, 16));
        bar.forced(1, c.start, c.end);
        // FAIL leaves the whole test when nothing is thrown, so later cases do not run. The
        // console text is compared after the catch, which means the message has to be written
        // before the stop is thrown.
        try {
            korb::group_beams(*bar.st, 1);
            FAIL() << c.start << "-" << c.end;
        } catch (const kor::RunStop& stop) {
            EXPECT_EQ(stop.status, kor::exit_plain);
        }
        EXPECT_EQ(bar.console_out.str(), "Timing problem w/ fixed beams\nStop - Program terminated.\n");
    }
}

TEST(XtupletBeams, AnXtupletOutsideBracketsGetsItsOwnBeam) {
    // 2/4: a triplet of eighths (two members of no duration, the last carrying the quarter), a quarter.
    TestBar bar(2, 4);
    bar.voice(1, std::vector<Note>{{30, 0}, {31, 0}, {32, 16}, {30, 16}});
    // Opening gives the start time, here 0, and must come before closing, which gives the length
    // of 16. The pair only puts a beam on the forced list; group_beams then turns it into a real
    // one.
    korb::xtuplet_beam_opens(*bar.st, 1, 0, 0, true);
    korb::xtuplet_beam_closes(*bar.st, 1, 16);
    EXPECT_EQ(bar.notes().nfbeam[1], 1);
    EXPECT_EQ(bar.notes().fbeamdir[1][1], 'x');
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 3, 'u'}}));
    EXPECT_EQ(lines_of(bar, 1, 1, 3), (std::vector<int>{1, 1, 1}));
}

TEST(XtupletBeams, InsideABracketNoBeamOfItsOwn) {
    TestBar bar(2, 4);
    bar.voice(1, std::vector<Note>{{30, 8}, {30, 0}, {31, 0}, {32, 8}, {30, 16}});
    // The bracket from 0 to 16 holds both the eighth and the triplet, which starts at 8 and ends
    // at 16. The count of forced beams must therefore stay at the one entered here.
    bar.forced(1, 0, 16);
    korb::xtuplet_beam_opens(*bar.st, 1, 0, 8, false);
    korb::xtuplet_beam_closes(*bar.st, 1, 8);
    EXPECT_EQ(bar.notes().nfbeam[1], 1);
}

TEST(XtupletBeams, NewBeamKeepsTheListInTimeOrder) {
    TestBar bar(4, 4);
    bar.forced(1, 0, 16);
    bar.forced(1, 48, 64);
    // Time 16 is where the first bracket ends, and it already counts as outside. The new beam runs
    // from 16 to 16 + 16 = 32, takes slot 2 and pushes the bracket at 48 to slot 3. No notes are
    // needed, since only the list is examined.
    korb::xtuplet_beam_opens(*bar.st, 1, 0, 16, false);
    korb::xtuplet_beam_closes(*bar.st, 1, 16);
    const korb::NoteRecords& nr = bar.notes();
    ASSERT_EQ(nr.nfbeam[1], 3);
    EXPECT_EQ(std::vector<int>({nr.fbeamstart[1][1], nr.fbeamstart[1][2], nr.fbeamstart[1][3]}),
              std::vector<int>({0, 16, 48}));
    EXPECT_EQ(nr.fbeamend[1][2], 32);
}

TEST(BeamLines, XtupletLinesFromItsSize) {
    // The expected lines match each member's share rounded up to a plain value: 16 / 3 = 5.3 is
    // written as an eighth (8), 16 / 6 = 2.7 as a sixteenth (4), 32 / 3 = 10.7 as a quarter (16)
    // and 8 / 5 = 1.6 as a 32nd (2).
    struct Case { int members, dur, lines; };
    // Three in a quarter, six in a quarter, three in a half, five in an eighth.
    const Case cases[] = {{3, 16, 1}, {6, 16, 2}, {3, 32, 0}, {5, 8, 3}};
    for (const Case& c : cases) {
        TestBar bar(4, 4);
        // All members but the last have duration 0, and the last carries the length of the whole
        // xtuplet.
        std::vector<Note> notes = run(c.members - 1, 0);
        notes.push_back({30, c.dur});
        bar.voice(1, notes);
        korb::record_beam(*bar.st, 1, 1, 1, 1, c.members, 0);
        for (int ip = 1; ip <= c.members; ++ip)
            EXPECT_EQ(bar.beams().beammult[1][ip], c.lines) << c.members << " in " << c.dur;
    }
}

TEST(BeamLines, DottedValuesCountAsUndotted) {
    TestBar bar(4, 4);
    // Each dotted value gets the lines of its undotted one: 12 counts as 8, 6 as 4 and 3 as 2. The
    // notes do not fill the bar, which does not matter because record_beam is called directly,
    // without grouping.
    bar.voice(1, std::vector<Note>{{30, 12}, {30, 4}, {30, 6}, {30, 2}, {30, 3}, {30, 1}});
    korb::record_beam(*bar.st, 1, 1, 1, 1, 6, 0);
    EXPECT_EQ(lines_of(bar, 1, 1, 6), (std::vector<int>{1, 2, 2, 3, 3, 4}));
}

TEST(BeamDirection, TwoVoicesOnAStaffPointApart) {
    TestBar bar(2, 4);
    bar.st->score.nv = 1;
    bar.voice(1, run(4, 8, 20));      // low notes: the pitch rule would say up
    // The last argument puts voice 2 on staff 1 and raises that staff's voice count to 2. With two
    // voices the pitches no longer decide: the first voice points down and the second up.
    bar.voice(2, run(4, 8, 40), 1);   // high notes: the pitch rule would say down
    korb::group_beams(*bar.st, 1);
    EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 4, 'l'}}));
    EXPECT_EQ(beams_of(bar, 2), (std::vector<Beam>{{1, 4, 'u'}}));
}

TEST(BeamDirection, MeanOnTheMiddleLineOfABassStaff) {
    for (bool flag : {true, false}) {
        TestBar bar(2, 4);
        bar.notes().clefpos[1][0] = 23;
        // The beamed notes average (21 + 25) / 2 = 23, exactly the middle line set above, so only
        // the flag can decide the direction.
        bar.voice(1, std::vector<Note>{{21, 8}, {25, 8}, {23, 16}});
        bar.st->cmds.midlineflag = true;
        // The false case is reached by toggling from true, so this also checks that toggle_midline
        // flips the flag.
        if (!flag) korb::toggle_midline(*bar.st);
        korb::group_beams(*bar.st, 1);
        EXPECT_EQ(beams_of(bar, 1), (std::vector<Beam>{{1, 2, flag ? 'u' : 'l'}})) << flag;
    }
}

TEST(StemDirection, SingleNotes) {
    struct Case { const char* what; int pitch; int mid; bool given, up; int voices; int ivx; char stem; };
    const Case cases[] = {
        {"below the line", 34, 35, false, false, 1, 1, 'u'},
        {"on the treble line", 35, 35, false, false, 1, 1, 'l'},
        {"on the bass line", 23, 23, false, false, 1, 1, 'u'},
        {"above the line", 36, 35, false, false, 1, 1, 'l'},
        {"given up", 40, 35, true, true, 1, 1, 'u'},
        {"given down", 20, 35, true, false, 1, 1, 'l'},
        {"first of two voices", 20, 35, false, false, 2, 1, 'l'},
        {"second of two voices", 40, 35, false, false, 2, 2, 'u'},
    };
    for (const Case& c : cases) {
        TestBar bar(4, 4);
        bar.notes().clefpos[1][0] = c.mid;
        bar.notes().nvmx[1] = c.voices;
        bar.notes().pitchlev[c.ivx][1] = c.pitch;
        // Bit 30 says that a direction was given and bit 17 that it is up. Bit 30 alone therefore
        // means down, as in the "given down" case.
        if (c.given) bar.flag2(c.ivx, 1, 30);
        if (c.up) bar.flag2(c.ivx, 1, 17);
        EXPECT_EQ(korb::stem_direction(*bar.st, 1, c.ivx, 1), c.stem) << c.what;
    }
}

TEST(StemDirection, DirectionTestAndSlurLetter) {
    // 34.9985 is 0.0015 below the line, outside the tolerance of 0.001, so it counts as below.
    EXPECT_EQ(korb::direction_test(34.9985f, 35, true), 'u');
    EXPECT_EQ(korb::direction_test(35.0005f, 35, true), 'l');
    // An exact comparison would put 23.0005 above the line and turn the stem down.
    EXPECT_EQ(korb::direction_test(23.0005f, 23, true), 'u') << "equal within 0.001";
    EXPECT_EQ(korb::direction_test(23.0f, 23, false), 'l');
    EXPECT_EQ(korb::slur_letter(34, 35, true), 'd');
    EXPECT_EQ(korb::slur_letter(35, 35, true), 'u');
    EXPECT_EQ(korb::slur_letter(23, 23, true), 'd');
    EXPECT_EQ(korb::slur_letter(23, 23, false), 'u');
    EXPECT_EQ(korb::slur_letter(24, 23, true), 'u');
}
