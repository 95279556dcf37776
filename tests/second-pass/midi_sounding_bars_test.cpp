// The bars of a long score go to a scratch file once played, and a repeat reads
// them back: every field and note as it was, from any bar still needed, while
// the bars no repeat can return to are dropped.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>

#include "second-pass/midi/sounding_bars.hpp"

namespace {

using namespace korb::midi;

// Bar i has i % 5 notes and a few marks that differ from bar to bar.
SoundingBar bar_of(std::size_t i, std::size_t first_note) {
    SoundingBar b;
    b.written_start = static_cast<int>(i) * 3840;
    b.length = 3840 + static_cast<int>(i % 3);
    b.meter_count = 2 + static_cast<int>(i % 4);
    b.key = static_cast<int>(i % 7) - 3;
    if (i % 4 == 1) b.key_changes.push_back({960, static_cast<int>(i % 5)});
    if (i % 6 == 2) b.pauses.push_back({static_cast<int>(i % 100), 480});
    b.left_repeat = i % 10 == 0;
    b.right_repeat = i % 10 == 9;
    b.volta_start = i % 13 == 0;
    if (b.volta_start) b.volta_text = std::to_string(i % 3 + 1) + ".2";
    b.first_note = static_cast<int>(first_note);
    b.note_count = static_cast<int>(i % 5);
    return b;
}

SoundingNote note_of(std::size_t i, int k) {
    SoundingNote n;
    n.start = k * 960;
    n.length = 960 + static_cast<int>(i);
    n.track = static_cast<std::uint16_t>(1 + k);
    n.key = static_cast<std::uint8_t>(40 + (i + static_cast<std::size_t>(k)) % 60);
    n.held = (i + static_cast<std::size_t>(k)) % 3 == 0;
    n.velocity = static_cast<std::uint8_t>(30 + i % 90);
    return n;
}

void expect_bar(const SoundingBars& bars, std::size_t i) {
    const SoundingBar& got = bars[i];
    const SoundingBar want = bar_of(i, static_cast<std::size_t>(got.first_note));
    ASSERT_EQ(got.written_start, want.written_start) << "bar " << i;
    EXPECT_EQ(got.length, want.length);
    EXPECT_EQ(got.meter_count, want.meter_count);
    EXPECT_EQ(got.key, want.key);
    ASSERT_EQ(got.key_changes.size(), want.key_changes.size());
    if (!want.key_changes.empty()) {
        EXPECT_EQ(got.key_changes[0].key, want.key_changes[0].key);
    }
    ASSERT_EQ(got.pauses.size(), want.pauses.size());
    if (!want.pauses.empty()) {
        EXPECT_EQ(got.pauses[0].at, want.pauses[0].at);
    }
    EXPECT_EQ(got.left_repeat, want.left_repeat);
    EXPECT_EQ(got.right_repeat, want.right_repeat);
    EXPECT_EQ(got.volta_text, want.volta_text);
    ASSERT_EQ(got.note_count, want.note_count);
    for (int k = 0; k < got.note_count; ++k) {
        const SoundingNote& n = bars.note(static_cast<std::size_t>(got.first_note + k));
        const SoundingNote w = note_of(i, k);
        EXPECT_EQ(n.length, w.length) << "bar " << i << " note " << k;
        EXPECT_EQ(n.key, w.key);
        EXPECT_EQ(n.held, w.held);
        EXPECT_EQ(n.velocity, w.velocity);
        EXPECT_EQ(n.track, w.track);
    }
}

void add_bar(SoundingBars& bars) {
    const std::size_t i = bars.size();
    bars.push_back(bar_of(i, bars.notes_size()));
    for (int k = 0; k < static_cast<int>(i % 5); ++k) bars.push_note(note_of(i, k));
}

constexpr std::size_t many = 5000;   // far more than the file's first part held in memory

TEST(MidiSoundingBars, PlayedBarsComeBackAsTheyWere) {
    SoundingBars bars;
    for (std::size_t i = 0; i < many; ++i) {
        add_bar(bars);
        if (i % 7 == 0) bars.put_away(i, 0);   // all needed: a repeat may go back to the start
    }
    ASSERT_EQ(bars.size(), many);
    // Played again from the start, from a bar far into the file, and back again.
    for (std::size_t from : {std::size_t{0}, std::size_t{3131}, std::size_t{77}})
        for (std::size_t i = from; i < many; i += (i < from + 300 ? 1 : 97)) expect_bar(bars, i);
}

TEST(MidiSoundingBars, BarsBeforeTheSectionAreDropped) {
    SoundingBars bars;
    for (std::size_t i = 0; i < many; ++i) {
        add_bar(bars);
        if (i % 50 == 49) bars.put_away(i, i - 30);   // a repeat can go back 30 bars at most
    }
    for (std::size_t i = many - 31; i < many; ++i) expect_bar(bars, i);
    EXPECT_THROW(std::as_const(bars)[10], ScratchFailure);   // dropped: never to be played again
}

}  // namespace
