// The smallest items of a bar: notes outside beams, rests, accidentals, dot
// shifts and clef signs.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "common/console.hpp"
#include "second-pass/notation/accidental.hpp"
#include "second-pass/notes/clef_change.hpp"
#include "second-pass/notes/dot_shift.hpp"
#include "second-pass/notes/single_note.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// One row holds the arguments of append_note_macro and what it must give back. Durations count 64
// to a whole note, so 16 is a quarter and 24 = 16 + 8 a dotted one. A single dot follows from the
// duration alone, while the "m" dot and the double dot are passed as flags.
struct NoteCase {
    int dur;
    char stem;
    const char* pitch;
    bool dotm, doubledot;
    const char* text;
    bool dottedshort;
};

TEST(EngraveNoteMacro, EveryDurationOutsideABeam) {
    const NoteCase cases[] = {
        {1, 'u', " c", false, false, "\\ccccu c", false},
        {2, 'l', " c", false, false, "\\cccl c", false},
        {4, 'u', " c", false, false, "\\ccu c", false},
        {8, 'u', " c", false, false, "\\cu c", false},
        {16, 'u', " c", false, false, "\\qu c", false},
        {16, 'l', "{'c}", false, false, "\\ql{'c}", false},
        {32, 'l', " e", false, false, "\\hl e", false},
        {64, 'u', " c", false, false, "\\wh c", false},       // no stem letter
        {128, 'u', " c", false, false, "\\zbreve c\\sk", false},
        {96, 'u', " c", false, false, "\\whp c", false},
        {48, 'l', " c", false, false, "\\hlp c", false},
        {56, 'l', " c", false, true, "\\hlpp c", false},       // double dot
        {24, 'u', " c", false, false, "\\qup c", false},
        {12, 'u', " c", false, false, "\\cup c", false},
        {6, 'u', " c", false, false, "\\ccup c", true},        // dotted sixteenth
        {3, 'l', " c", false, false, "\\ccclp c", true},    // dotted thirty-second
        {24, 'u', " c", true, false, "\\qum c{c}", false},     // dot as "m" repeats the letter
        {24, 'u', "{'c}", true, true, "\\qum{'c}c", false},    // "m" wins over a double dot
    };
    for (const auto& c : cases) {
        // The flag is an output that starts false for each row, so a true can only come from the
        // call. In this table only 6 and 3, the dotted sixteenth and thirty-second, raise it.
        bool flag = false;
        std::string text = "\\sk";   // the macro goes after what the text holds
        append_note_macro(text, c.dur, c.stem, c.pitch, c.dotm, c.doubledot, flag);
        EXPECT_EQ(text, "\\sk" + std::string(c.text)) << c.dur;
        EXPECT_EQ(flag, c.dottedshort) << c.dur;
    }
}

// A code near zero is the shift itself: 2 raises by 2, -4 lowers by 4. A code around 100 carries
// the shift as its distance from 100, so 112 raises by 12 and 88 lowers by 12. Code 0 leaves the
// rest where it is.
struct RestCase {
    int dur, code;
    bool wholebar, blind;
    const char* text;
};

TEST(EngraveRestMacro, EveryKindAndPosition) {
    // Half and whole rests take lift macros that count two levels as one: 106 is +6 and gives
    // \liftpause3, 88 is -12 and gives {-6}. A single digit stands bare; a sign or a second digit
    // needs braces, because TeX takes only one token as an unbraced argument. The whole-bar flag
    // overrides the duration: 48 is a dotted half rest without it and \pause with it.
    const RestCase cases[] = {
        {1, 0, false, false, "\\qqs"},
        {2, 0, false, false, "\\hs"},
        {4, 0, false, false, "\\qs"},
        {8, 0, false, false, "\\ds"},
        {16, 0, false, false, "\\qp"},
        {12, 0, false, false, "\\dsp"},                           // dotted eighth
        {12, 2, false, false, "\\raise2\\internote\\hbox{\\dsp}"},  // second voice
        {16, -4, false, false, "\\lower4\\internote\\qp"},        // first voice of two
        {16, 112, false, false, "\\raise12\\internote\\qp"},
        {24, 0, false, false, "\\qpp"},
        {32, 0, false, false, "\\hpause"},
        {48, 0, false, false, "\\hpausep"},
        {64, 0, false, false, "\\pause"},
        {96, 0, false, false, "\\pausep"},
        {128, 0, false, false, "\\PAuse"},
        {48, 0, true, false, "\\pause"},                          // whole-bar rest in 3/4
        {64, 106, false, false, "\\liftpause3"},                  // whole rest moved +6
        {32, 88, false, false, "\\lifthpause{-6}"},               // half rest moved -12
        {48, 104, false, false, "\\lifthpausep2"},
        {96, 104, false, false, "\\liftpausep2"},
        {64, 120, false, false, "\\liftpause{10}"},
        {64, 80, false, false, "\\liftpause{-10}"},
        {64, 2, false, false, "\\liftpause1"},
        {16, 0, false, true, "\\sk"},                             // option "b"
    };
    for (const auto& c : cases)
        EXPECT_EQ(rest_macro(c.dur, c.code, c.wholebar, c.blind), c.text) << c.dur << " " << c.code;
}

// Here x is the horizontal shift in twentieths, so 30 gives \roffset{1.50} and -10 gives
// \loffset{.50}. The vertical field is a level shift stored with 32 added, except that 0 means no
// shift.
struct AccCase {
    int x, vfield;
    bool left;
    int code;
    const char* text;
};

TEST(EngraveAccidental, NamesOffsetsAndBigForms) {
    // A note shifted left takes 1.00 off the horizontal shift: x = 10 is .50 to the right, and
    // less 1.00 it becomes .50 to the left. Vertically, 34 - 32 = 2 lifts level 29 to 31, which is
    // e, and 25 - 32 = -7 drops it to 22, the c an octave lower. Code 9 is the flat's code 1 plus
    // 8 and selects the big form.
    const AccCase cases[] = {
        {-64, 0, false, 1, "\\fl c"},              // field 0: no shift
        {0, 0, false, 2, "\\sh c"},
        {-10, 0, false, 2, "\\loffset{.50}{\\sh c}"},
        {30, 0, false, 3, "\\roffset{1.50}{\\na c}"},
        {-64, 0, true, 2, "\\loffset{1.00}{\\sh c}"},   // the note is shifted left
        {10, 0, true, 5, "\\loffset{.50}{\\dfl c}"},
        {0, 0, false, 6, "\\dsh c"},
        {0, 0, false, 9, "\\bigfl c"},
        {0, 34, false, 2, "\\sh e"},                // raised two levels
        {0, 25, false, 2, "\\sh{`c}"},              // lowered an octave
    };
    for (const auto& c : cases) {
        // The octave starts at 0 in each row, so the marks expected in one row do not depend on
        // the pitch written by another.
        int octave = 0;
        EXPECT_EQ(accidental_text(c.x, c.vfield, c.left, c.code, 29, 35, octave), c.text) << c.code;
    }
}

TEST(EngraveAccidental, UnknownCodeIsReportedAndWrittenWithoutName) {
    std::istringstream in;
    std::ostringstream out;
    // Console output is caught only while this object lives, so it must be set up before the call
    // that reports.
    kor::ConsoleRedirect redirect(in, out);
    int octave = 0;
    // A bad code does not stop the run: the backslash and the pitch are still written, with
    // nothing between them where the name would be.
    EXPECT_EQ(accidental_text(0, 0, false, 4, 29, 35, octave), "\\ c");
    EXPECT_EQ(out.str(), "bad accidental: 4\n");
}

TEST(EngraveDotShift, ValuesInTheNarrowestField) {
    // One decimal is kept and the zero before the point is dropped. A value that rounds to zero
    // also loses its sign, so -0.04 gives ".0". 1.25 is exact in binary and must go up to 1.3;
    // rounding halves to even would give 1.2.
    const std::pair<float, const char*> cases[] = {
        {0.5f, ".5"}, {-0.5f, "-.5"}, {0.0f, ".0"}, {-0.04f, ".0"}, {-2.0f, "-2.0"},
        {1.25f, "1.3"}, {12.34f, "12.3"}, {-12.0f, "-12.0"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(dot_value(value), text) << value;
    // The last argument is copied as a digit straight after the two braced values, 0 here and 1 in
    // the next check.
    EXPECT_EQ(dot_shift_text(-2.0f, 0.0f, 0), "\\makeatletter\\def\\C@Point#1#2{\\KORpt{-2.0}{.0}0}\\makeatother");
    EXPECT_EQ(dot_shift_text(1.5f, -0.5f, 1), "\\makeatletter\\def\\C@Point#1#2{\\KORpt{1.5}{-.5}1}\\makeatother");
}

TEST(EngraveClef, SignAtTheNote) {
    // The first digit is the clef code itself. The second does not rise with it, so each code
    // needs its own entry here.
    const char* texts[] = {"\\korclef02", "\\korclef10", "\\korclef22", "\\korclef34",
                           "\\korclef46", "\\korclef54", "\\korclef66"};
    for (int c = 0; c <= 6; ++c) EXPECT_EQ(clef_macro(c), texts[c]) << c;
    EXPECT_EQ(clef_offset_points(4.2f), "4.2");
    // 9.9 and 12.3 lie on either side of the step to two digits before the point; neither may gain
    // a blank or lose its decimal.
    EXPECT_EQ(clef_offset_points(9.9f), "9.9");
    EXPECT_EQ(clef_offset_points(12.3f), "12.3");
}

// Just enough score for a clef change: how many staves each instrument has, and a treble clef on
// each staff. Instruments and staves count from 1, so {1, 2} makes staff 1 the first instrument
// and staves 2 and 3 the second.
struct ClefScore {
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();
    explicit ClefScore(std::initializer_list<int> staves) {
        ScoreState& sc = st->score;
        // Both are running counters in the loop below, so they have to be 0 before it starts.
        sc.noinst = 0;
        sc.nv = 0;
        for (int n : staves) {
            sc.nstaves[++sc.noinst] = n;
            sc.nv += n;
        }
        for (int iv = 1; iv <= sc.nv; ++iv) sc.cleflet[iv] = 't';
    }
};

TEST(EngraveClef, SetclefLineForTheInstrument) {
    ClefScore one({1, 1});
    // Staff 2 gets clef 1. It is the only staff of instrument 2, so the line reads instrument 2,
    // clef 1, and the stored clef letter is replaced by the digit '1'.
    write_clef_change(*one.st, 2, 1);
    EXPECT_EQ(one.st->out.mainlines, std::vector<std::string>{"\\setclef21%"});
    EXPECT_EQ(one.st->score.cleflet[2], '1');

    ClefScore piano({1, 2});   // a violin, then a piano of two staves
    piano.st->score.cleflet[3] = 'b';
    // The line restates the clefs of the whole instrument, one digit per staff in staff order: 3
    // for the changed staff 2, then 6 for the bass clef that staff 3 keeps. More than one digit
    // needs the braces.
    write_clef_change(*piano.st, 2, 3);
    EXPECT_EQ(piano.st->out.mainlines, std::vector<std::string>{"\\setclef2{36}%"});
}

TEST(EngraveClef, StaffOfNoInstrumentStops) {
    // With a single staff in the score, staff 2 lies beyond the last instrument and the search for
    // its owner finds none.
    ClefScore one({1});
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    try {
        write_clef_change(*one.st, 2, 1);
        // Reached only when the call returns normally; without it a missing stop would go
        // unnoticed until the console text is compared.
        FAIL() << "no stop";
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_error);
    }
    EXPECT_EQ(out.str(), "\nShould not be here in wsclef!\nReturn code 1\n");
}

}  // namespace
}  // namespace korb
