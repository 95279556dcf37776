// A long track of a .mid file: its bytes are the same whether it is put out at once
// or handed over in the pieces it grew in.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
    const std::string expected = chunk_of(expected_body());

    TrackBytes whole("");
    strike(whole);
    std::ostringstream out;
    korb::midi::put_track(out, whole);
    EXPECT_EQ(out.str(), expected);

    TrackBytes pieced("");
    strike(pieced);
    std::vector<std::string> pieces;
    korb::midi::take_track(pieced, pieces);
    EXPECT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& p : pieces) joined += p;
    EXPECT_EQ(joined, expected);
}

}  // namespace
