// Ornaments over and under a note: which side, which level, in which order,
// with beams, chords, slurs and the user's shifts; and the trill forms.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "engrave_score_fixture.hpp"
#include "second-pass/notes/ornaments.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

int bits(std::initializer_list<int> list) {
    int w = 0;
    for (int b : list) w = kor::ibset(w, b);
    return w;
}

// A quarter note at level 29, stem up, outside a beam, middle line 29.
OrnamentNote quarter() {
    OrnamentNote n;
    n.ivx = 1;
    n.note = 1;
    n.level = 29;
    n.dur = 16;
    n.ncm = 29;
    n.stem = 'u';
    return n;
}

struct Marks {
    std::unique_ptr<KorbState> st = std::make_unique<KorbState>();

    std::string write(int word, const OrnamentNote& n, int* left = nullptr) {
        st->bar.octave = 0;
        std::string text = ornament_text(*st, word, n);
        if (left != nullptr) *left = word;
        return text;
    }
    void trill(int ivx, int note, float len) {
        NoteRecords& nr = st->notes;
        ++nr.ntrill;
        nr.trillvoice[nr.ntrill] = ivx;
        nr.trillnote[nr.ntrill] = note;
        nr.trilllen[nr.ntrill] = len;
    }
    void shift(int note, int ivx, int level, int k, int v) {
        int rec = 0;
        kor::setbits(rec, 8, 0, note);
        kor::setbits(rec, 4, 8, ivx);
        kor::setbits(rec, 7, 12, level);
        kor::setbits(rec, 6, 19, k);
        kor::setbits(rec, 7, 25, v + 32);
        st->notes.ornshiftrec[++st->notes.nornshift] = rec;
    }
};

struct Case {
    const char* what;
    int word;
    int dur;
    char stem;
    int slurabove;
    const char* text;
};

TEST(MarksOrnaments, SideAndLevelOfEachSignOnASingleNote) {
    const Case cases[] = {
        // stem up: the notehead side is below, signs above go over the stem
        {"fermata", bits({10}), 16, 'u', 0, "\\fermataup{'b}"},
        {"long fermata", bits({10}), 48, 'u', 0, "\\Fermataup{'b}"},
        {"staccato, stem up", bits({11}), 16, 'u', 0, "\\lpz c"},
        {"staccato, stem down", bits({11}), 16, 'l', 0, "\\upz c"},
        {"tenuto, stem down", bits({12}), 16, 'l', 0, "\\ust c"},
        {"staccato before fermata", bits({10, 11}), 16, 'u', 0, "\\lpz c\\fermataup{'b}"},
        {"segno writes nothing", bits({4, 10}), 16, 'u', 0, "\\fermataup{'b}"},
        {"fermata below, stem up", bits({14}), 16, 'u', 0, "\\fermatadown{`g}"},
        {"fermata below, stem down", bits({14}), 16, 'l', 0, "\\fermatadown{`d}"},
        {"long fermata below", bits({14}), 64, 'l', 0, "\\Fermatadown{`g}"},
        {"editorial sharp, stem down", bits({16}), 16, 'l', 0, "\\esharp{'c}"},
        {"editorial flat, stem down", bits({17}), 16, 'l', 0, "\\eflat{'b}"},
        {"accent, stem down", bits({19}), 16, 'l', 0, "\\usf f"},
        {"brackets at the note", bits({0, 13}), 16, 'u', 0, "\\rpn c\\lpn c"},
        // a slur over the note lifts the sign three levels above it
        {"mordent under a slur", bits({3}), 16, 'u', 39, "\\mordent{''b}"},
        {"slur far below", bits({3}), 16, 'u', 30, "\\mordent{'d}"},
        {"staccato ignores the slur", bits({11}), 16, 'u', 39, "\\lpz c"},
    };
    for (const Case& c : cases) {
        Marks m;
        OrnamentNote n = quarter();
        n.dur = c.dur;
        n.stem = c.stem;
        n.slurabove = c.slurabove;
        int left = -1;
        EXPECT_EQ(m.write(c.word, n, &left), c.text) << c.what;
        EXPECT_EQ(left & 0x3FFFFF, 0) << c.what;   // every written bit is cleared
    }
}

TEST(MarksOrnaments, ShiftedAccentTurnsIntoTheLowAccent) {
    Marks m;
    m.shift(1, 1, 29, 19, -9);
    // above the note at 37, -2 for the sign, -9 + 6 for the shift: level 32
    EXPECT_EQ(m.write(bits({19, 25}), quarter()), "\\lsf f");
    Marks small;
    small.shift(1, 1, 29, 19, -5);
    EXPECT_EQ(small.write(bits({19, 25}), quarter()), "\\usf d");
}

TEST(MarksOrnaments, ShiftedSignSkipsTheSlurClearance) {
    Marks m;
    m.shift(1, 1, 29, 3, 1);
    OrnamentNote n = quarter();
    n.slurabove = 39;
    EXPECT_EQ(m.write(bits({3, 25}), n), "\\mordent{'e}");
}

// The reader keeps the shift + 32 in seven bits: a shift of 33 is 65 there.
TEST(MarksOrnaments, LargeShiftReadsTheWholeField) {
    Marks m;
    m.shift(1, 1, 29, 3, 33);
    // 37 over the stem, 33 up: level 70, six octaves up
    EXPECT_EQ(m.write(bits({3, 25}), quarter()), "\\mordent{''''''b}");
}

TEST(MarksOrnaments, ChordTopAndBottom) {
    Marks m;
    m.st->bar.chordhigh = 33;
    m.st->bar.chordlow = 29;
    OrnamentNote n = quarter();
    n.chord = true;
    n.level = 33;   // staccato on the top note of a chord with the stem up goes over it
    EXPECT_EQ(m.write(bits({11}), n), "\\upz{'f}");
    n.level = 31;   // an inner note keeps it at the note
    EXPECT_EQ(m.write(bits({11}), n), "\\lpz e");
    n.level = 29;   // other signs on the bottom note go below the chord
    EXPECT_EQ(m.write(bits({3}), n), "\\mordent{`d}");
    n.stem = 'l';
    EXPECT_EQ(m.write(bits({3}), n), "\\mordent{`a}");
    n.stem = 'l';   // staccato on the bottom with the stem down goes under it
    EXPECT_EQ(m.write(bits({11}), n), "\\lpz{`d}");
}

TEST(MarksOrnaments, BeamedNoteTakesTheBeamWritersLevel) {
    Marks m;
    BeamTables& bt = m.st->beams;
    bt.nornlevel[1] = 3;
    bt.ornlevel[1][1] = 40;
    bt.ornlevel[1][2] = 40;
    bt.ornlevel[1][3] = 40;
    bt.ornlevk[1] = 1;
    OrnamentNote n = quarter();
    n.inbeam = true;
    n.beamdir = 'u';
    EXPECT_EQ(m.write(bits({10, 22}), n), "\\fermataup{'e}");
    // a staccato on the beam side flips to the other side, one level nearer
    EXPECT_EQ(m.write(bits({11, 22}), n), "\\upz{'f}");
    n.beamdir = 'l';
    // both signs share the level found for the first of them
    EXPECT_EQ(m.write(bits({3, 10, 22}), n), "\\fermataup{'c}\\mordent e");
    EXPECT_EQ(bt.ornlevk[1], 4);
}

TEST(MarksOrnaments, BeamedNoteWithoutALevelLeftStops) {
    Marks m;
    OrnamentNote n = quarter();
    n.inbeam = true;
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    EXPECT_THROW(m.write(bits({10, 22}), n), kor::RunStop);
}

struct TrillCase {
    int bit;
    float len;
    const char* text;
};

TEST(MarksOrnaments, TrillForms) {
    const TrillCase cases[] = {
        {7, 1.0f, "\\Trille{'d}{1.0}"},       // "oT": the default length
        {7, 0.0f, "\\zcharnote{'d}{\\it tr}"},  // "oT0": the letters alone
        {15, 2.5f, "\\trille{'d}{2.5}"},      // "oTt2.5"
        {7, 0.5f, "\\Trille{'d}{.5}"},
        {7, 12.0f, "\\Trille{'d}{12.0}"},
    };
    for (const TrillCase& c : cases) {
        Marks m;
        m.trill(2, 7, 3.0f);   // another voice's trill on the same note index
        m.trill(1, 7, c.len);
        OrnamentNote n = quarter();
        n.note = 7;
        EXPECT_EQ(m.write(bits({c.bit}), n), c.text) << c.len;
    }
}

TEST(MarksOrnaments, TrillWithoutRecordIsAPlainStop) {
    Marks m;
    m.trill(1, 3, 1.0f);
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect redirect(in, out);
    int status = 0;
    try {
        m.write(bits({7}), quarter());
    } catch (const kor::RunStop& stop) {
        status = stop.status;
    }
    EXPECT_EQ(status, kor::exit_plain);
    EXPECT_EQ(out.str(), "Problem in dotrill.  Call Dr. Vell\nStop - Program terminated.\n");
}

// In a bar: a dotted note's bit 13 is its "m" dot and stays for the note writer.
TEST(MarksOrnaments, DottedNoteKeepsItsDotMark) {
    testing::BarScore score({1});
    score.voice(1, {{29, 24}, {29, 8}, {29, 32}});
    score.grid();
    KorbState& st = score.st();
    int& word = st.notes.ornword[1][1];
    word = bits({13});
    write_note_ornaments(st, 1, 1);
    EXPECT_EQ(st.out.outline, "");
    EXPECT_TRUE(kor::btest(word, 13));
    word = bits({11, 13});
    st.bar.octave = 0;
    write_note_ornaments(st, 1, 1);
    EXPECT_EQ(st.out.outline, "\\lpz c");   // stem up below the treble middle line
    EXPECT_EQ(word, bits({13}));
    // an accent beside the dot mark is still written (over the stem: 29 + 8,
    // at least 40, then 2 down for the sign)
    word = bits({13, 19});
    st.out.outline.clear();
    st.bar.octave = 0;
    write_note_ornaments(st, 1, 1);
    EXPECT_EQ(st.out.outline, "\\usf{'e}");
    EXPECT_EQ(word, bits({13}));
}

TEST(MarksOrnaments, SlurLevelIsUsedOnceAndCleared) {
    testing::BarScore score({1});
    score.voice(1, {{29, 16}, {29, 16}, {29, 32}});
    score.grid();
    KorbState& st = score.st();
    st.notes.ornword[1][1] = bits({3});
    st.notes.ornword[1][2] = bits({3});
    st.slurs.upslurlevel = 44;
    st.bar.octave = 0;
    write_note_ornaments(st, 1, 1);
    write_note_ornaments(st, 1, 2);
    // above the stem: max(29 + 8, 40) = 40; under the slur at 44: 47, and
    // then one octave down again
    EXPECT_EQ(st.out.outline, "\\mordent{''g}\\mordent{`g}");
    EXPECT_EQ(st.slurs.upslurlevel, 0);
}

}  // namespace
}  // namespace korb

namespace korb {
namespace {

// In a whole bar: the dynamic, then the ornaments, then the note itself, each
// pitch written against the octave of the one before.
TEST(MarksInABar, DynamicThenFermataThenTheNote) {
    testing::BarScore score({1});
    score.voice(1, {{29, 16}, {29, 16}, {29, 16}, {29, 16}});
    KorbState& st = score.st();
    st.notes.ornword[1][1] = kor::ibset(0, 10);
    st.notes.nflag3[1][1] = kor::ibset(0, 26);
    int r = 1;
    kor::setbits(r, 8, 4, 1);
    kor::setbits(r, 4, 12, 4);   // "p"
    kor::setbits(r, 6, 17, 32);
    st.notes.dynrec[++st.notes.ndyn] = r;
    std::vector<std::string> lines = score.engrave();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "\\NOTes\\zcharnote{`d}{\\p}\\fermataup{''e}\\qu{`c}\\qu c\\qu c\\qu c\\en%");
}

// Marks on rests stand where the rest is drawn: the middle line, moved by the
// rest's position code; a rest has no stem to clear.
TEST(MarksInABar, MarksOnRestsFollowTheRest) {
    testing::BarScore score({1});
    score.voice(1, {{29, 16}, testing::rest(16), testing::rest(16, 104), {29, 16}});
    KorbState& st = score.st();
    st.notes.ornword[1][2] = kor::ibset(0, 10);
    st.notes.ornword[1][3] = kor::ibset(0, 10);
    st.notes.nflag3[1][2] = kor::ibset(st.notes.nflag3[1][2], 26);
    int r = 1;
    kor::setbits(r, 8, 4, 2);
    kor::setbits(r, 4, 12, 4);   // "p"
    kor::setbits(r, 6, 17, 32);
    st.notes.dynrec[++st.notes.ndyn] = r;
    std::vector<std::string> lines = score.engrave();
    ASSERT_GE(lines.size(), 2u);
    // the "p" at min(35 - 1, 31) - 5 = 26; the fermatas at max(35 + 2, 40) - 2
    // and, over the rest raised by 4, max(39 + 2, 40) - 2
    EXPECT_EQ(lines[lines.size() - 2], "\\NOTes\\qu c\\zcharnote{`g}{\\p}\\fermataup{''e}\\qp\\fermataup f%");
    EXPECT_EQ(lines.back(), "\\raise4\\internote\\qp\\qu{`c}\\en%");
}

// A chord whose main note and chord note both carry "?": the first only
// records, the chord note writes the sign; its staccato comes first.
TEST(MarksInABar, ChordNoteOrnamentAndArpeggio) {
    testing::BarScore score({1});
    score.voice(1, {{29, 16}, {29, 16}, {29, 16}, {29, 16}});
    KorbState& st = score.st();
    NoteRecords& n = st.notes;
    n.nflag1[1][1] = kor::ibset(0, 10);
    n.ornword[1][1] = kor::ibset(0, 27);
    int rec = 0;
    kor::setbits(rec, 8, 0, 1);
    kor::setbits(rec, 4, 8, 1);
    kor::set(rec, korb::chordrec::level, 33);
    kor::set(rec, korb::chordrec::arpeggio);
    n.chordrec[1] = rec;
    n.chordorn[1] = kor::ibset(0, 11);
    n.nchord = 1;
    std::vector<std::string> lines = score.engrave();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "\\NOTes\\upz{'f}\\arpeggio{-3}3\\zq{`g}\\qu c\\qu c\\qu c\\qu c\\en%");
}

}  // namespace
}  // namespace korb
