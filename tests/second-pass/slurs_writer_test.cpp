// Slurs and ties written from the music: start and end macros, the pool of
// nine TeX slur numbers, directions, shifts, dotted slurs, ties meeting
// slurs, staccato clearance and slurs across blocks.
#include <gtest/gtest.h>

#include "common/bits.hpp"
#include "second-pass/slurs/slur_pool.hpp"
#include "slurs_spacing_fixture.hpp"

namespace {

using musictest::joined;
using musictest::Lines;
using musictest::Music;

std::string engrave(const std::string& music, int nv = 1) {
    Music m(music, nv);
    Lines lines;
    EXPECT_EQ(m.run(lines), 0) << m.console();
    return joined(lines);
}

TEST(SlursWriter, NumbersComeFromThePoolHighestFirst) {
    // The unnamed slur takes 8, slur A then 7; once 8 is free again the next start takes it.
    EXPECT_EQ(engrave("c44 s d sA e s f s sA /\n"),
              "\\NOTes\\islurd8c\\qu c\\islurd7d\\qu d\\tslur8e\\qu e\\islurd8f\\tslur7f\\qu f\\en%\n");
}

TEST(SlursWriter, PoolGivesTheHighestFreeNumber) {
    const struct {
        int mask;
        int number;
    } cases[] = {{0, 8}, {0x100, 7}, {0x180, 6}, {0x0ff, 8}, {0x140, 7}, {0x1fe, 0}, {0x1fd, 1}};
    for (const auto& c : cases) EXPECT_EQ(korb::highest_free_slur(c.mask), c.number) << c.mask;
}

struct TextCase {
    const char* what;
    const char* music;
    int nv;
    const char* piece;   // must appear in the bar's text
};

TEST(SlursWriter, StartAndEndTexts) {
    const TextCase cases[] = {
        {"above the middle line, stem down: up", "c45 s d c b s /\n", 1, "\\isluru8{'c}\\ql c"},
        {"an up slur ends without shift", "c45 s d c b s /\n", 1, "\\tslur8b\\ql b"},
        {"a horizontal shift of 0.3", "c45 s+0+0.3 d c b s /\n", 1, "\\isu8{'c}{.3}\\ql c"},
        {"below the middle, stem up: down", "g44 s a b c s /\n", 1, "\\islurd8g\\qu g"},
        {"a down slur ending on a stem-down note moves left", "g44 s a b c s /\n", 1, "\\ts8c{-.8}\\ql c"},
        {"up slur starting at an up stem moves right", "c44 su d e f s /\n", 1, "\\isu8c{.8}\\qu c"},
        {"a height shift", "c44 s+3 d e f s /\n", 1, "\\islurd8f\\qu c"},
        {"dotted, up", "c45 sb d c b s /\n", 1, "\\dotted\\isluru8{'c}\\ql c"},
        {"dotted with option t: down, one up, shifted", "c44 sbt d e f s /\n", 1, "\\dotted\\isd8d{.8}\\qu c"},
        {"the end of a dotted slur is plain", "c45 sb d c b s /\n", 1, "\\tslur8b"},
        {"on a chord note above the middle: up", "c44 zc5 s d e f s /\n", 1, "\\isu8{'c}{.8}"},
    };
    for (const TextCase& c : cases) {
        std::string text = engrave(c.music, c.nv);
        EXPECT_NE(text.find(c.piece), std::string::npos) << c.what << "\n" << text;
    }
}

TEST(SlursWriter, TwoVoicesOnAStaffSlurFirstBelowSecondAbove) {
    // Whatever the pitch: the first voice (stems down) below, the second (stems up)
    // above. The first voice is written, and its slur ended, before the second starts.
    std::string text = engrave("c45 s d e f s //\nc44 s d e f s /\n");
    EXPECT_EQ(text, "\\NOTes\\islurd8{'c}\\ql c\\ql d\\ql e\\ts8f{-.8}\\ql f\\nextvoice\\isu8c{.8}%\n"
                    "\\qu c\\qu d\\qu e\\tslur8f\\qu f\\en%\n");
}

TEST(SlursWriter, TieMeetingAnUnnamedSlurGoesOneLevelFurtherOut) {
    // Tie and slur start on c and end on the next c, both downward: the tie at b.
    std::string text = engrave("c44 t s c t s d e /\n");
    EXPECT_EQ(text, "\\NOTes\\islurd8b\\islurd7c\\qu c\\tslur8b\\tslur7c\\qu c\\qu d\\qu e\\en%\n");
    // Without the slur the tie keeps its own level.
    EXPECT_EQ(engrave("c44 t c t d e /\n"), "\\NOTes\\islurd8c\\qu c\\tslur8c\\qu c\\qu d\\qu e\\en%\n");
}

TEST(SlursWriter, StaccatoUnderADownSlurOnAnUpStem) {
    // On the middle line the slur goes down two levels, on a space one.
    EXPECT_NE(engrave("b44u o. sd c d e s /\n").find("\\islurd8g"), std::string::npos);
    EXPECT_NE(engrave("c45u o. sd b d e s /\n").find("\\islurd8{'b}"), std::string::npos);
    // On the stem side it stays where it is.
    EXPECT_NE(engrave("b44u o. su c d e s /\n").find("\\isu8{'b}{.8}"), std::string::npos);
}

TEST(SlursWriter, SlurCrossesBarsAndBlocks) {
    Music m("c44 s d e f g a b c s /\nd44 s e f g /\na44 b c d s /\n");
    Lines lines;
    ASSERT_TRUE(m.block());
    lines = m.bar();
    EXPECT_EQ(m.st().slurs.nslur, 2);   // the written start waits with the end read
    lines = m.bar();
    EXPECT_NE(joined(lines).find("\\ts8c{-.8}\\ql c"), std::string::npos) << joined(lines);
    EXPECT_EQ(m.st().slurs.nslur, 0);
    EXPECT_EQ(m.st().slurs.slurmask, 0);
    ASSERT_TRUE(m.block());
    lines = m.bar();
    EXPECT_EQ(m.st().slurs.nslur, 1);
    EXPECT_EQ(kor::getbits(m.st().slurs.slurrec1[1], 8, 3), 0);   // written: no note any more
    ASSERT_TRUE(m.block());
    lines = m.bar();
    EXPECT_NE(joined(lines).find("\\ts8d{-.8}\\ql d"), std::string::npos) << joined(lines);
    EXPECT_EQ(m.st().slurs.nslur, 0);
}

TEST(SlursWriter, UpSlurInTheTopVoiceSetsTheBarNumberLevel) {
    Music m("c45 s d e f /\ng44 a b c s /\n");
    ASSERT_TRUE(m.block());
    m.bar();
    EXPECT_EQ(m.st().slurs.slurlevel, 36);
    EXPECT_EQ(m.st().slurs.slurlevelid, 32);
    ASSERT_TRUE(m.block());
    m.bar();
    EXPECT_EQ(m.st().slurs.slurlevel, 0);   // the slur ended
}

// Runs the first bar of the music after change; returns the exit status.
template <class F>
int stop_of(Music& m, F change) {
    try {
        m.block();
        change(m.st());
        m.bar();
    } catch (const kor::RunStop& stop) {
        return stop.status;
    }
    return 0;
}

TEST(SlursWriter, Stops) {
    Music full("c44 s d e f s /\n");
    EXPECT_EQ(stop_of(full, [](korb::KorbState& st) { st.slurs.slurmask = 511; }), kor::exit_plain);
    EXPECT_EQ(full.console(), "You defined the tenth slur, one too many!\nStop - Program terminated.\n");

    Music orphan("c44 d e f /\n");
    EXPECT_EQ(stop_of(orphan, [](korb::KorbState& st) {
        int& r = st.slurs.slurrec1[++st.slurs.nslur];
        kor::setbits(r, 3, 0, 1);
        kor::setbits(r, 8, 3, 2);
        kor::setbits(r, 7, 19, 'A');   // an end: bit 11 clear
        st.notes.nflag2[1][2] = kor::ibset(st.notes.nflag2[1][2], 0);
    }), kor::exit_error);
    EXPECT_EQ(orphan.console(), "Bad place in doslur\nReturn code 1\n");
}

}  // namespace
