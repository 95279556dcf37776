// The MIDI writer's choices that no small score shows alone: the playing order of
// repeats with several endings, and the instrument a name asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "second-pass/midi/gm_program.hpp"
#include "second-pass/midi/play_order.hpp"

namespace {

using korb::midi::SoundingBar;
using korb::midi::SoundingBars;

// One bar per letter: "|" a left repeat, ":" a right repeat at the end of the bar,
// digits an ending that starts with the bar ("12" is "1.2"), "x" an ending closed before it.
SoundingBars bars_of(const std::vector<std::string>& marks) {
    SoundingBars bars;
    for (const std::string& m : marks) {
        SoundingBar b;
        b.left_repeat = m.find('|') != std::string::npos;
        b.right_repeat = m.find(':') != std::string::npos;
        b.volta_end = m.find('x') != std::string::npos;
        for (char c : m)
            if (c >= '1' && c <= '9') {
                if (b.volta_start) b.volta_text += '.';
                b.volta_start = true;
                b.volta_text += c;
            }
        bars.push_back(b);
    }
    return bars;
}

// The order found while the bars arrive one by one, each settled once the next is there.
std::vector<int> order_as_heard(const SoundingBars& all) {
    SoundingBars bars;
    std::vector<int> order;
    korb::midi::PlayOrder player;
    for (std::size_t i = 0; i < all.size(); ++i) {
        bars.push_back(all[i]);
        for (int bar = 0; player.next(bars, static_cast<int>(bars.size()) - 1, false, bar);) order.push_back(bar);
    }
    for (int bar = 0; player.next(bars, static_cast<int>(bars.size()), true, bar);) order.push_back(bar);
    return order;
}

TEST(MidiPlayOrder, RepeatsAndEndingsAsAMusicianPlaysThem) {
    struct Case { std::vector<std::string> bars; std::vector<int> order; };
    const Case cases[] = {
        {{"", ":", ""}, {0, 1, 0, 1, 2}},                             // back to the start
        {{"", "|", ":", ""}, {0, 1, 2, 1, 2, 3}},                     // back to the left repeat
        {{"|", "1:", "2", "x"}, {0, 1, 0, 2, 3}},                     // first and second endings
        {{"|", "1", "1:", "2", "x"}, {0, 1, 2, 0, 3, 4}},             // a first ending of two bars
        {{"|", "1:", "2:", "3", "x"}, {0, 1, 0, 2, 0, 3, 4}},         // three endings
        {{"|", "12:", "3"}, {0, 1, 0, 1, 0, 2}},                      // "1.2" played twice
        {{":", ":"}, {0, 0, 1, 1}},                                   // one section after another
        {{"2", "", "", "x", ""}, {3, 4}},                             // an ending not played on the first pass
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korb::midi::play_order(bars_of(c.bars)), c.order);
        EXPECT_EQ(order_as_heard(bars_of(c.bars)), c.order);
    }
}

TEST(MidiPlayOrder, EndingTextNamesItsPasses) {
    EXPECT_EQ(korb::midi::volta_passes("1"), (std::vector<int>{1}));
    EXPECT_EQ(korb::midi::volta_passes("1.2"), (std::vector<int>{1, 2}));
    EXPECT_TRUE(korb::midi::volta_passes("fine").empty());
}

TEST(MidiProgram, InstrumentNamesChooseGeneralMidiPrograms) {
    struct Case { const char* name; int program; };
    const Case cases[] = {
        {"Piano", 0},       {"Harpsichord", 6},  {"Organ", 19},    {"Violin I", 40},
        {"Violins", 40},    {"Viola", 41},       {"Violoncello", 42}, {"Double Bass", 43},
        {"Flute", 73},      {"Oboe", 68},        {"Clarinet in A", 71}, {"Bassoon", 70},
        {"Horn in F", 60},  {"Trumpet", 56},     {"Trombone", 57}, {"Guitar", 24},
        {"Soprano", 52},    {"Bass", 52},        {"Kazoo", 0},     {"", 0},
        {"Double Basses", 43}, {"Basses", 52},   {"Altos", 52},
        {"English Horn", 69}, {"Cor anglais", 69},
    };
    for (const Case& c : cases) EXPECT_EQ(korb::midi::program_of_name(c.name), c.program) << c.name;
}

}  // namespace
