// The other marks around a note: arpeggios, dynamics, figured bass, user
// shifts and the end of a slur from a grace group.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "engrave_score_fixture.hpp"
#include "second-pass/notes/arpeggios.hpp"
#include "second-pass/notes/dynamics.hpp"
#include "second-pass/notes/figures.hpp"
#include "second-pass/notes/grace_slur_end.hpp"
#include "second-pass/notes/user_shifts.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// Drives the writers of note marks with small KorbState objects, new or built up by DynamicBar,
// and compares the text they append to out.outline. Some writers carry state between calls: an
// arpeggio note waits for its partner, figures advance through the block's list, and user shifts
// step through stored values, so the order of calls within a test matters. Text that outgrows
// outline moves on to out.mainlines. A stopped run surfaces as kor::RunStop, with any console text
// caught by a redirect.
std::unique_ptr<KorbState> fresh() { return std::make_unique<KorbState>(); }

// ---- Arpeggios ---------------------------------------------------------------

struct ArpCase {
    int lev1, lev2, ncm;
    const char* text;
};

// The first number is the lower level less ncm plus 3, so 26 gives 26 - 29 + 3 = 0. The second
// comes from the levels counted with both ends: 26 to 30 is five, (5 + 1) / 2 = 3, while 26 to 33
// is eight, 8 / 2 = 4, and takes \raisearp.
TEST(MarksArpeggio, OneStaffPairs) {
    const ArpCase cases[] = {
        {26, 30, 29, "\\arpeggio03"},     // five levels: odd span
        {26, 33, 29, "\\raisearp04"},     // eight levels: even span
        {33, 26, 29, "\\raisearp04"},     // either note may come first
        {40, 44, 29, "\\arpeggio{14}3"},  // the bottom above 9 goes in braces
        {10, 14, 29, "\\arpeggio{-16}3"},
        {20, 41, 29, "\\raisearp{-6}{11}"},
    };
    for (const ArpCase& c : cases) {
        auto st = fresh();
        write_arpeggio(*st, 16, 1, c.lev1, c.ncm);
        EXPECT_EQ(st->out.outline, "") << c.text;   // the first note is only remembered
        write_arpeggio(*st, 16, 1, c.lev2, c.ncm);
        EXPECT_EQ(st->out.outline, c.text);
    }
}

// Partners are matched by time, so the note at 16 that arrives in between must not close the pair
// opened at 0.
TEST(MarksArpeggio, NotesAtOtherTimesWaitForTheirOwnPartner) {
    auto st = fresh();
    write_arpeggio(*st, 0, 1, 26, 29);
    write_arpeggio(*st, 16, 1, 26, 29);
    write_arpeggio(*st, 0, 1, 30, 29);
    EXPECT_EQ(st->out.outline, "\\arpeggio03");
    // the used pair is done with; a third note at time 0 starts a new one
    write_arpeggio(*st, 0, 1, 30, 29);
    EXPECT_EQ(st->out.outline, "\\arpeggio03");
    // Time 16 still has a note waiting from the start of the test. Unless it is dropped here, the
    // next call would complete that pair and lengthen outline.
    clear_arpeggios(*st);
    write_arpeggio(*st, 16, 1, 30, 29);
    EXPECT_EQ(st->out.outline, "\\arpeggio03");
}

TEST(MarksArpeggio, AcrossTwoStavesReportsItsNumbers) {
    auto st = fresh();
    // The 20 taken off in both levbot sums below is twice this gap.
    st->score.interstaff = 10.0f;
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    write_arpeggio(*st, 32, 1, 20, 23);
    write_arpeggio(*st, 32, 2, 33, 35);
    // levbot = 20 - 23 - 20 + 3 = -20; span (33 - 35) + 20 + 4 = 22
    EXPECT_EQ(st->out.outline, "\\raisearp{-20}{11}");
    EXPECT_EQ(out.str(), "xinsnow,levar1,ncmar1,levbot,nolev,ncm:\n 10.0   20   23  -20   33   35\n");
    // an upper note far below the lower one: the count is a one-digit field
    // even when it comes out negative
    write_arpeggio(*st, 48, 1, 30, 23);
    write_arpeggio(*st, 48, 2, 18, 35);
    // levbot = 30 - 23 - 20 + 3 = -10; span (18 - 35) + 10 + 4 = -3, n = -1
    EXPECT_EQ(st->out.outline, "\\raisearp{-20}{11}\\arpeggio{-10}*");
}

TEST(MarksArpeggio, ManyInOneBarAreAllKept) {
    auto st = fresh();
    for (int t = 0; t < 12; ++t) write_arpeggio(*st, t, 1, 26, 29);
    for (int t = 0; t < 12; ++t) write_arpeggio(*st, t, 1, 30, 29);
    std::string all;
    for (int t = 0; t < 12; ++t) all += "\\arpeggio03";
    std::string written;
    // Text that outgrew outline sits in mainlines with one closing character per line, cut here so
    // that the pieces join into one run.
    for (const std::string& line : st->out.mainlines) written += line.substr(0, line.size() - 1);
    EXPECT_EQ(written + st->out.outline, all);
}

// ---- Dynamics ------------------------------------------------------------------

// One quarter note at level 29 with stem up on a staff whose middle line is 29.
struct DynamicBar {
    testing::BarScore score{1};
    // lev sets only the first note, the one that carries the dynamic; the other two fill the bar
    // to 16 + 16 + 32 = 64.
    explicit DynamicBar(int lev = 29) {
        score.voice(1, {{lev, 16}, {29, 16}, {29, 32}});
        KorbState& st = score.st();
        st.notes.clefpos[1][0] = 29;
        // Bit 30 says that the stem direction is given and bit 17 that it is up, which is why the
        // stem-down test clears 17 alone.
        int& f2 = st.notes.nflag2[1][1];
        f2 = kor::ibset(kor::ibset(f2, 30), 17);   // stem up as given
        score.grid();
    }
    // Packs one dynamic into an integer whose fields lie side by side without overlap. The signed
    // shifts are stored with a bias, 32 for vshift and 64 for htenths, so they must stay within
    // -32 to 31 and -64 to 63; -5 tenths is stored as 59. hasv and hash are flags of their own,
    // apart from the shift values.
    void record(int code, int vshift = 0, bool hasv = false, int htenths = 0, bool hash = false) {
        int r = 1;
        kor::setbits(r, 8, 4, 1);
        kor::setbits(r, 4, 12, code);
        kor::setbits(r, 6, 17, vshift + 32);
        if (hasv) r = kor::ibset(r, 16);
        kor::setbits(r, 7, 24, htenths + 64);
        if (hash) r = kor::ibset(r, 23);
        NoteRecords& n = score.st().notes;
        n.dynrec[++n.ndyn] = r;
    }
    // Puts octave 0 in force first, so that the letter carries its own octave marks. Output is
    // appended, so each case needs a new bar.
    std::string write() {
        score.st().bar.octave = 0;
        write_dynamic(score.st(), 1, 1, 1);
        return score.st().out.outline;
    }
};

TEST(MarksDynamics, NamesOfTheCodes) {
    const char* names[] = {"", "pppp", "ppp", "pp", "p", "mp", "mf", "f", "fp", "sf", "ff", "fff", "ffff", ""};
    for (int code = 0; code <= 13; ++code) EXPECT_EQ(dynamic_name(code), names[code]) << code;
}

TEST(MarksDynamics, UnderTheNoteWithItsShifts) {
    {
        DynamicBar bar;
        bar.record(10);
        // base 28, min(28, 25) - 5 = 20
        EXPECT_EQ(bar.write(), "\\zcharnote{`a}{\\ff}");
    }
    {
        DynamicBar bar;
        bar.record(4, 0, false, -5, true);
        EXPECT_EQ(bar.write(), "\\roffset{-.5}{\\zcharnote{`a}{\\p}}");
    }
    {
        DynamicBar bar;
        // The vertical shift is added to the level, 20 + 3 = 23, which moves the letter from `a up
        // to `d.
        bar.record(6, 3, true, 12, true);
        EXPECT_EQ(bar.write(), "\\roffset{1.2}{\\zcharnote{`d}{\\mf}}");
    }
    {
        DynamicBar bar(20);   // a low note: the dynamic goes below the note, not the staff
        bar.record(1);
        // base 19, min(19, 25) - 5 = 14
        EXPECT_EQ(bar.write(), "\\zcharnote{``b}{\\pppp}");
    }
}

TEST(MarksDynamics, StemDownAndBracedLetter) {
    DynamicBar bar(31);
    KorbState& st = bar.score.st();
    st.notes.nflag2[1][1] = kor::ibclr(st.notes.nflag2[1][1], 17);   // stem down as given
    bar.record(7);
    // With this octave in force the letter needs no backquote of its own. write() would reset it
    // to 0, hence the direct call.
    st.bar.octave = -2;
    write_dynamic(st, 1, 1, 1);
    // base 31 - 7 = 24, min(24, 25) - 5 = 19: the letter g of the octave in force
    EXPECT_EQ(st.out.outline, "\\zcharnote{g}{\\f}");
}

TEST(MarksDynamics, MissingRecordIsAnErrorStop) {
    DynamicBar bar;
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    int status = 0;
    try {
        bar.write();
    } catch (const kor::RunStop& stop) {
        status = stop.status;
    }
    EXPECT_EQ(status, kor::exit_error);
    EXPECT_EQ(out.str(), "problem finding idyndat\nReturn code 1\n");
}

// ---- Figures -------------------------------------------------------------------

struct FigureCase {
    const char* text;
    float x;
    const char* tex;
};

// Each digit takes a row four steps on from the last, 0, 4 and so on to 20 for six digits, and _
// uses up a row without printing. A sign stands one step less than its row, at -1 in the first and
// 3 in the second; one before a digit shares that digit's row. A nonzero x moves by -x noteskips
// and then back, so what follows keeps its place.
TEST(MarksFigures, FigureTexts) {
    const FigureCase cases[] = {
        {"#6    ", 0.0f, "\\Figu{-1}{\\fsmsh}\\Figu{0}{6}"},
        {"65    ", 0.0f, "\\Figu{0}{6}\\Figu{4}{5}"},
        {"n     ", 0.5f, "\\off{-.50\\noteskip}\\Figu{-1}{\\natfig}\\off{.50\\noteskip}"},
        {"#     ", 0.0f, "\\Figu{-1}{\\sharpfig}"},
        {"-     ", 0.0f, "\\Figu{-1}{\\flatfig}"},
        {"6-    ", 0.0f, "\\Figu{0}{6}\\Figu{3}{\\flatfig}"},
        {"-5    ", 0.0f, "\\Figu{-1}{\\fsmfl}\\Figu{0}{5}"},
        {"n4    ", 0.0f, "\\Figu{-1}{\\fsmna}\\Figu{0}{4}"},
        {"04    ", 0.0f, "\\Cont{0}{4}"},
        {"_5    ", 0.0f, "\\Figu{4}{5}"},
        {"765432", 0.0f, "\\Figu{0}{7}\\Figu{4}{6}\\Figu{8}{5}\\Figu{12}{4}\\Figu{16}{3}\\Figu{20}{2}"},
        {"6     ", 1.5f, "\\off{-1.50\\noteskip}\\Figu{0}{6}\\off{1.50\\noteskip}"},
        {"6     ", -0.25f, "\\off{.25\\noteskip}\\Figu{0}{6}\\off{-.25\\noteskip}"},
        {"6     ", 12.0f, "\\off{-12.00\\noteskip}\\Figu{0}{6}\\off{12.00\\noteskip}"},
    };
    for (const FigureCase& c : cases) {
        auto st = fresh();
        st->notes.nfig = 1;
        st->notes.figtext[1] = c.text;
        st->marks.figpending = true;
        st->marks.ifig = 1;
        write_figure(*st, c.x);
        std::string written;
        for (const std::string& line : st->out.mainlines) written += line.substr(0, line.size() - 1);
        EXPECT_EQ(written + st->out.outline, c.tex) << c.text;
        EXPECT_FALSE(st->marks.figpending);   // that was the block's last figure
        EXPECT_EQ(st->notes.nfig, 0);
    }
}

TEST(MarksFigures, FiguresFollowTheVoiceTime) {
    auto st = fresh();
    NoteRecords& n = st->notes;
    st->score.figures = true;
    // figtime counts from the start of the block, so the three figures fall at 0, 8 and 32 within
    // this bar.
    st->grid.barstart = 64;   // the second bar of the block
    n.nfig = 3;
    n.figtime[1] = 64;
    n.figtext[1] = "5     ";
    n.figtime[2] = 72;
    n.figtext[2] = "6     ";
    n.figtime[3] = 96;
    n.figtext[3] = "7     ";
    start_bar_figures(*st, 1);
    figures_at(*st, 2, 0);                 // only voice 1 carries figures
    EXPECT_EQ(st->out.outline, "");
    figures_at(*st, 1, 0);
    EXPECT_EQ(st->out.outline, "\\Figu{0}{5}");
    // The figure at 8 precedes the column at 16, so it is set (16 - 8) / 16 = .50 noteskip to the
    // left.
    figures_before(*st, 1, 16, 16, 16);    // one at an eighth before a quarter column
    EXPECT_EQ(st->out.outline, "\\Figu{0}{5}\\off{-.50\\noteskip}\\Figu{0}{6}\\off{.50\\noteskip}");
    EXPECT_TRUE(st->marks.figpending);
    st->out.outline.clear();
    // The figure at 32 lies past the column at 16 but before the end at 48, so the offset changes
    // sign: (16 - 32) / 16 = -1, a move to the right.
    figures_before(*st, 1, 16, 48, 16);    // after the voice's last note, up to the segment end
    EXPECT_EQ(st->out.outline, "\\off{1.00\\noteskip}\\Figu{0}{7}\\off{-1.00\\noteskip}");
    EXPECT_FALSE(st->marks.figpending);
}

TEST(MarksFigures, NothingWithoutTheFiguresFlag) {
    auto st = fresh();
    st->notes.nfig = 1;
    st->notes.figtext[1] = "5     ";
    start_bar_figures(*st, 1);
    figures_at(*st, 1, 0);
    EXPECT_EQ(st->out.outline, "");
}

// ---- User shifts -----------------------------------------------------------------

TEST(MarksUserShifts, ShiftAndShiftBack) {
    auto st = fresh();
    // 1.25 is an exact tie in binary and must come out as 1.3; formatting that rounds ties to even
    // would give 1.2.
    st->notes.ushift[1][1] = 1.25f;
    st->notes.ushift[1][2] = -12.34f;
    // true moves on to the voice's next stored shift and false takes back the one in force, so the
    // calls have to alternate.
    write_user_shift(*st, 1, true);
    write_user_shift(*st, 1, false);
    write_user_shift(*st, 1, true);
    write_user_shift(*st, 1, false);
    EXPECT_EQ(st->out.outline, "\\off{1.3pt}\\off{-1.3pt}\\off{-12.3pt}\\off{12.3pt}");
}

// A negative fraction loses the zero before its point while a positive one keeps it. Rounding can
// widen the text, as when 9.96 becomes 10.0.
TEST(MarksUserShifts, Widths) {
    const std::pair<float, const char*> cases[] = {
        {0.5f, "\\off{0.5pt}"}, {-0.5f, "\\off{-.5pt}"}, {0.04f, "\\off{0.0pt}"},
        {9.96f, "\\off{10.0pt}"}, {-9.94f, "\\off{-9.9pt}"}, {-10.0f, "\\off{-10.0pt}"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(user_shift_text(v), text) << v;
}

TEST(MarksUserShifts, MoreShiftsThanStoredStop) {
    auto st = fresh();
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    // Shifting back before any shift was taken has nothing to undo, so it stops the run.
    EXPECT_THROW(write_user_shift(*st, 1, false), kor::RunStop);
    st->notes.nushift[1] = maxushifts;
    EXPECT_THROW(write_user_shift(*st, 1, true), kor::RunStop);
}

// ---- End of a slur from a grace group ------------------------------------------------

TEST(MarksGraceSlurEnd, TsUnderAnUpGroupElseTslur) {
    // \ts is chosen only where graceup holds and stemup does not. The slur number 8 is the same in
    // all four rows.
    struct Case {
        bool stemup, graceup;
        const char* text;
    };
    const Case cases[] = {
        {false, true, "\\ts8c{-.6}"},
        {true, true, "\\tslur8c"},
        {false, false, "\\tslur8c"},
        {true, false, "\\tslur8c"},
    };
    for (const Case& c : cases) {
        auto st = fresh();
        write_grace_slur_end(*st, c.stemup, c.graceup, 8, 29, 35);
        EXPECT_EQ(st->out.outline, c.text);
    }
}

}  // namespace
}  // namespace korb
