// A long track of a .mid file: its bytes come back whole from the pieces it grew
// in, most of them waiting in its scratch file.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "second-pass/midi/smf_file.hpp"

namespace {

using korb::midi::TrackBytes;

constexpr int notes = 50000;   // far longer than one piece of a track

// Middle C struck on every tick: delta 1 (0 for the first), note on, key 60, velocity 80.
std::string expected_body() {
    std::string body;
    for (int t = 0; t < notes; ++t) body += {static_cast<char>(t == 0 ? 0 : 1), '\x90', '\x3c', '\x50'};
    return body;
}

void strike(TrackBytes& track) {
    for (int t = 0; t < notes; ++t) track.note_on(t, 0, 60, 80);
}

std::string chunk_of(const std::string& body) {
    const auto n = static_cast<unsigned>(body.size());
    return std::string("MTrk") + static_cast<char>(n >> 24) + static_cast<char>((n >> 16) & 0xff) +
           static_cast<char>((n >> 8) & 0xff) + static_cast<char>(n & 0xff) + body;
}

TEST(MidiTrackBytes, LongTrackKeepsItsBytesAcrossPieces) {
    TrackBytes track("");
    strike(track);
    std::ostringstream out;
    EXPECT_TRUE(korb::midi::put_track(out, track));
    EXPECT_EQ(out.str(), chunk_of(expected_body()));
}

}  // namespace
