// Grace groups: a single small note or a beamed run, before its main note or
// after it, with accidentals, slashes and the slur to the main note.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/slurs/grace_notes.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// One voice whose note 1 owns a grace group; a notehead is 6 points wide.
struct Graces {
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();

    // The gaps in the expected texts are multiples of this width: 6.0pt is one notehead, 8.4pt is
    // 1.4 and 10.2pt is 1.7.
    Graces() { st->score.headwidth = 6.0f; }

    // A group for note 1 of voice 1 with the given levels (and accidentals).
    int group(std::vector<int> levels, std::vector<int> accs = {}) {
        NoteRecords& n = st->notes;
        // Groups count from 1 and can only be appended, since the start of a new one is worked out
        // from the group before it.
        int g = ++n.ngrace;
        n.gracevoice[g] = 1;
        n.gracenote[g] = 1;
        n.ngracenotes[g] = static_cast<int>(levels.size());
        // The notes of all groups lie end to end in one array. The first group starts at 1 and
        // each later one right behind its predecessor: after a group of one note, the second
        // starts at 1 + 1 = 2.
        n.gracefirst[g] = g == 1 ? 1 : n.gracefirst[g - 1] + n.ngracenotes[g - 1];
        // One beam and stems up are only defaults; tests that need something else overwrite them
        // through the returned group number.
        n.gracebeams[g] = 1;
        n.graceup[g] = true;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            n.gracelev[n.gracefirst[g] + static_cast<int>(i)] = levels[i];
            // The accidental list may be shorter than the levels; the notes left over get 0, no
            // accidental.
            n.graceacc[n.gracefirst[g] + static_cast<int>(i)] = i < accs.size() ? accs[i] : 0;
        }
        return g;
    }

    // The text written, every output line joined (without its "%").
    std::string write(int accword = 0) {
        // The last argument selects among the groups of the note. With true the only group is
        // found here, even one of kind "A"; false, in the test with two groups, returns the one
        // after the note.
        write_grace_group(*st, 1, 1, 35, accword, true);
        std::string all;
        // Long texts break into several output lines at column 72. Joining them again keeps the
        // expected strings independent of where the breaks fall.
        for (const std::string& line : st->out.mainlines) all += line.substr(0, line.size() - 1);
        return all + st->out.outline;
    }
};

TEST(GraceSingle, BeforeTheMainNote) {
    struct Case {
        const char* what;
        float width;
        int beams;
        bool up, slash;
        int acc;
        const char* text;
    };
    // The width is rounded to whole points, 6.4 to 6 and 9.5 to 10, and two digits need braces.
    // The beam count picks the number of flags, none for 0. An accidental is written in its big
    // form before the note and leaves the shift alone, which comes from the stored width only.
    const Case cases[] = {
        {"one flag", 6.4f, 1, true, false, 0, "\\shlft6{\\zcu g}"},
        {"wide group", 12.0f, 1, true, false, 0, "\\shlft{12}{\\zcu g}"},
        {"rounded up", 9.5f, 1, true, false, 0, "\\shlft{10}{\\zcu g}"},
        {"slashed", 6.4f, 1, true, true, 0, "\\shlft6{\\grcu g\\off{-\\noteskip}}"},
        {"no flag", 6.4f, 0, true, false, 0, "\\shlft6{\\zqu g}"},
        {"two flags, stem down", 6.4f, 2, false, false, 0, "\\shlft6{\\zccl g}"},
        {"sharp", 6.4f, 1, true, false, 2, "\\shlft6{\\bigsh g\\zcu g}"},
        {"double flat", 6.4f, 1, true, false, 5, "\\shlft6{\\bigdfl g\\zcu g}"},
    };
    for (const Case& c : cases) {
        // A fresh state for each row, because the written text piles up in the output and the
        // octave carries over from pitch to pitch.
        Graces gr;
        int g = gr.group({33}, {c.acc});
        NoteRecords& n = gr.st->notes;
        gr.st->space.gracewidth[g] = c.width;
        n.gracebeams[g] = c.beams;
        n.graceup[g] = c.up;
        n.graceslash[g] = c.slash;
        EXPECT_EQ(gr.write(), c.text) << c.what;
    }
}

TEST(GraceSingle, SlurToTheMainNoteTakesAFreeNumberWithoutKeepingIt) {
    Graces gr;
    int g = gr.group({33});
    gr.st->space.gracewidth[g] = 6.4f;
    gr.st->notes.graceslur[g] = true;
    // The search runs down from 8, so with that bit set the slur gets 7. The mask must come out
    // unchanged, as the slur begins and ends within this group and its number is free again
    // afterwards.
    gr.st->slurs.slurmask = 1 << 8;   // number 8 is taken
    EXPECT_EQ(gr.write(), "\\shlft6{\\islurd7g\\zcu g}");
    EXPECT_EQ(gr.st->slurs.slurnum, 7);
    EXPECT_EQ(gr.st->slurs.slurmask, 1 << 8);
    // The slur lies opposite the stem, so turning the stem down turns \islurd into \isluru. The
    // slur flag is not set again: a group before the note leaves it on, unlike the groups after a
    // note.
    gr.st->notes.graceup[g] = false;
    gr.st->out = OutputText{};
    EXPECT_EQ(gr.write(), "\\shlft6{\\isluru7g\\zcl g}");
}

TEST(GraceSingle, AfterTheNote) {
    Graces gr;
    gr.group({33});
    // No width is stored for this group; a single note of kind "A" gets the fixed 1.5 instead.
    gr.st->notes.nflag1[1][1] = kor::ibset(0, 29);   // kind "A"
    EXPECT_EQ(gr.write(), "\\gaft{1.5}{\\zcu g}");
}

TEST(GraceSingle, AfterTheNoteEndsTheSlurFromIt) {
    Graces gr;
    int g = gr.group({33});
    NoteRecords& n = gr.st->notes;
    n.graceslur[g] = true;
    int f1 = kor::ibset(0, 31);   // kind "W", slur number 6 stored on the note
    // The slur number sits in the four bits from bit 23 of the note's flag word, beside the kind
    // bit.
    kor::setbits(f1, 4, 23, 6);
    n.nflag1[1][1] = f1;
    gr.st->space.gracewidth[g] = 8.0f;
    gr.st->slurs.slurmask = 1 << 6;
    EXPECT_EQ(gr.write(), "\\shlft8{\\zcu g\\tslur6g}");
    // Ending the slur gives number 6 back by clearing its mask bit, and the group's slur flag goes
    // off so that the slur is not ended twice.
    EXPECT_EQ(gr.st->slurs.slurmask, 0);
    EXPECT_FALSE(n.graceslur[g]);
}

// A note with a group in front of it and one of kind "A" after it (an
// appoggiatura and a termination round a trill): each group at its own place.
TEST(GraceSingle, GroupsBeforeAndAfterTheSameNote) {
    Graces gr;
    int before = gr.group({33});
    int after = gr.group({32});
    NoteRecords& n = gr.st->notes;
    gr.st->space.gracewidth[before] = 6.4f;
    n.nflag1[1][1] = kor::ibset(0, 29);
    n.nflag2[1][1] = kor::ibset(0, 4);
    // Both writers share this octave state, so it is set once before the first of them and not
    // between the two.
    gr.st->bar.octave = 0;
    graces_before_note(*gr.st, 1, 1, 35, true);
    EXPECT_EQ(gr.st->out.outline, "\\shlft6{\\zcu g}");
    grace_after_note(*gr.st, 1, 1, 35);
    // The output line is not emptied in between, so the text of the first group stands in front of
    // the second.
    EXPECT_EQ(gr.st->out.outline, "\\shlft6{\\zcu g}\\gaft{1.5}{\\zcu f}");
    // The return value is the number of the group written, which shows that false passes over the
    // group in front.
    EXPECT_EQ(write_grace_group(*gr.st, 1, 1, 35, 0, false), after);
}

TEST(GraceRun, BeamSlopeByLeastSquares) {
    struct Case {
        const char* what;
        std::vector<int> levels, accs;
        const char* text;
    };
    // One level per 6 points gives slope 5. Four levels down per note would be far steeper, but
    // the text has -9, and the beam then starts at level 37, {'d}, instead of at the first note's
    // level 40. That {'d} already moves the octave up, so the note itself is a bare g. An
    // accidental widens the gap in front of its note to 8.4 points, and over that distance one
    // level gives only slope 3.
    const Case cases[] = {
        {"rising by steps", {30, 31, 32}, {},
         "\\tinynotesize\\off{- 9.0pt}\\ibu0d5\\zqb0d\\off{6.0pt}\\zqb0e\\off{6.0pt}\\tbu0\\zqb0f"
         "\\normalnotesize\\off{6.0pt}"},
        {"falling steeply", {40, 36, 32}, {},
         "\\tinynotesize\\off{- 9.0pt}\\ibu0{'d}{-9}\\zqb0g\\off{6.0pt}\\zqb0c\\off{6.0pt}\\tbu0\\zqb0{`f}"
         "\\normalnotesize\\off{6.0pt}"},
        {"flat", {33, 33}, {},
         "\\tinynotesize\\off{- 9.0pt}\\ibu0g0\\zqb0g\\off{6.0pt}\\tbu0\\zqb0g\\normalnotesize\\off{6.0pt}"},
        {"accidentals widen the run", {30, 31}, {2, 1},
         "\\tinynotesize\\off{- 9.0pt}\\ibu0d3\\bigsh d\\zqb0d\\off{8.4pt}\\tbu0\\bigfl e\\zqb0e"
         "\\normalnotesize\\off{6.0pt}"},
    };
    for (const Case& c : cases) {
        Graces gr;
        int g = gr.group(c.levels, c.accs);
        gr.st->space.gracewidth[g] = 9.0f;
        EXPECT_EQ(gr.write(), c.text) << c.what;
    }
}

TEST(GraceRun, DoubleBeamStemsDownAndAnAccidentalOnTheMainNote) {
    Graces gr;
    int g = gr.group({33, 33});
    NoteRecords& n = gr.st->notes;
    n.gracebeams[g] = 2;
    n.graceup[g] = false;
    gr.st->space.gracewidth[g] = 12.3f;
    // The argument 2 is a sharp on the main note. It makes the last step 10.2 points instead of
    // 6.0, to leave room for the sign. The opening offset has a field of four characters, so 12.3
    // fills it where 9.0 gets a blank.
    EXPECT_EQ(gr.write(2),
              "\\tinynotesize\\off{-12.3pt}\\ibbl0g0\\zqb0g\\off{6.0pt}\\tbl0\\zqb0g\\normalnotesize\\off{10.2pt}");
}

TEST(GraceRun, KindAAfterTheNote) {
    // The run is written beyond the note and must give the space back: the closing offset is
    // negative and cancels the opening one plus the gap between the two notes.
    Graces gr;
    gr.group({33, 34});
    gr.st->notes.nflag1[1][1] = kor::ibset(0, 29);
    // 1.33 noteheads, then one more per note: 7.98 + 6.0
    EXPECT_EQ(gr.write(), "\\tinynotesize\\off{ 8.0pt}\\bsk\\ibu0g5\\zqb0g\\off{6.0pt}\\tbu0\\zqb0{'a}"
                          "\\normalnotesize\\off{-14.0pt}\\sk");
}

TEST(GraceRun, KindWEndsTheSlurFromTheNote) {
    Graces gr;
    int g = gr.group({33, 34});
    NoteRecords& n = gr.st->notes;
    n.graceslur[g] = true;
    int f1 = kor::ibset(0, 31);
    kor::setbits(f1, 4, 23, 5);
    n.nflag1[1][1] = f1;
    gr.st->space.gracewidth[g] = 7.2f;
    // Number 8 belongs to some other slur. Only bit 5 may be cleared, so 8 has to survive the
    // call.
    gr.st->slurs.slurmask = (1 << 5) | (1 << 8);
    // In a run the slur ends just before the last note, so \tslur carries the octave mark of {'a}
    // and the note after it is a bare a. A single note has the two the other way round.
    EXPECT_EQ(gr.write(), "\\tinynotesize\\off{- 7.2pt}\\ibu0g5\\zqb0g\\off{6.0pt}\\tbu0\\tslur5{'a}\\zqb0a"
                          "\\normalnotesize\\off{6.0pt}");
    EXPECT_EQ(gr.st->slurs.slurmask, 1 << 8);
    EXPECT_FALSE(n.graceslur[g]);
}

int stop_status(Graces& gr, std::string& console) {
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    // Stays 0 when the group is written without a stop. The console text is handed back in either
    // case, so warnings can be checked too.
    int status = 0;
    try {
        gr.write();
    } catch (const kor::RunStop& stop) {
        status = stop.status;
    }
    console = out.str();
    return status;
}

TEST(GraceStops, EachWithItsMessage) {
    std::string console;
    {
        Graces gr;   // no group at all
        // A plain stop ends with "Stop - Program terminated.", an error stop with "Return code 1",
        // so each status is checked together with its closing line.
        EXPECT_EQ(stop_status(gr, console), kor::exit_plain);
        EXPECT_EQ(console, "Problem finding grace index in dograce\nStop - Program terminated.\n");
    }
    {
        Graces gr;
        int g = gr.group({33});
        gr.st->notes.graceslur[g] = true;
        // 511 sets bits 0 to 8, which takes all nine slur numbers and leaves none for the slur of
        // this group.
        gr.st->slurs.slurmask = 511;
        EXPECT_EQ(stop_status(gr, console), kor::exit_error);
        EXPECT_EQ(console, "You defined the tenth slur, one too many!\nReturn code 1\n");
    }
    {
        Graces gr;
        int g = gr.group({33});
        // Above the limit of 99 points; rounded like the other widths it would need three digits.
        gr.st->space.gracewidth[g] = 99.6f;
        EXPECT_EQ(stop_status(gr, console), kor::exit_plain);
        EXPECT_EQ(console, "Call Dr. Vell if you really want grace note group > 99 pt\nStop - Program terminated.\n");
    }
}

TEST(GraceStops, BadAccidentalOnlyWarns) {
    Graces gr;
    int g = gr.group({33}, {7});
    gr.st->space.gracewidth[g] = 6.0f;
    std::string console;
    EXPECT_EQ(stop_status(gr, console), 0);
    // the same line as the note's own accidental writer gives for a bad code
    EXPECT_EQ(console, "bad accidental: 7\n");
    // The sign's name stays empty, leaving only \big before the pitch, and the note follows as
    // usual.
    EXPECT_EQ(gr.st->out.outline, "\\shlft6{\\big g\\zcu g}");
}

}  // namespace
}  // namespace korb
