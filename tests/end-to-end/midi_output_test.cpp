// korb --midi: the .mid file read back with Debian's midicsv, a parser written
// elsewhere, and checked note by note against the music of small scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace {

using kortest::read_file;
using kortest::run_program;
using kortest::write_file;

constexpr int quarter = 960;   // the division the file must give
constexpr int half = 2 * quarter;
// A whole 4/4 bar is 3840 ticks. Scores in another meter need their own sums: a 3/4 bar is 2880.
constexpr int bar = 4 * quarter;

// One sounding note, its start and length in ticks; key 60 is the c that the scores write with
// octave 4. The defaulted comparison goes member by member, which lets EXPECT_EQ compare whole
// vectors of notes.
struct Note {
    int key;
    int start;
    int length;
    bool operator==(const Note&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Note.
// It prints a note the way the tables below write it, so a failure can be held against them
// directly.
std::ostream& operator<<(std::ostream& os, const Note& n) {
    return os << "{" << n.key << ", " << n.start << ", " << n.length << "}";
}

// The notes and velocities run in parallel: index i in both is the same note, and any reordering
// must move them together. A -1 means that the file gave no such record for the track.
struct MidiTrack {
    std::string name;
    int program = -1;
    int channel = -1;
    int end = -1;
    std::vector<Note> notes;
    std::vector<int> velocities;
    int unmatched = 0;   // note-ons without a note-off, and note-offs without a note-on
};

struct MidiFile {
    int format = -1, tracks = -1, division = -1;
    // Microseconds per quarter note, so 100 quarters a minute is 60,000,000 / 100 = 600000. A
    // later Tempo record replaces an earlier one.
    int tempo = -1;
    std::vector<std::string> time_signatures;   // "tick num den"
    std::vector<std::string> key_signatures;    // "tick key"
    std::map<int, MidiTrack> track;
};

// Splits at each comma, also one inside quoted text, so a title comes back whole only if it has no
// comma.
std::vector<std::string> fields_of(const std::string& line) {
    std::vector<std::string> f;
    std::stringstream in(line);
    for (std::string item; std::getline(in, item, ',');) {
        const auto a = item.find_first_not_of(' ');
        // A field that is empty or all spaces has no first character to start from; substr would
        // throw on npos, so it becomes an empty string.
        f.push_back(a == std::string::npos ? "" : item.substr(a));
    }
    return f;
}

// Drops the first and last characters without looking at them, so it is meant for fields that
// midicsv has quoted. Anything shorter than two characters comes back as it is.
std::string unquoted(const std::string& s) { return s.size() >= 2 ? s.substr(1, s.size() - 2) : s; }

// midicsv's lines: track, tick, record type, then the record's fields.
MidiFile parse_csv(const std::string& csv) {
    MidiFile m;
    // Note-ons still waiting for their note-off, oldest first. One key can be struck again before
    // it is released, hence a list for each key and not a single entry.
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> sounding;   // (track, key) -> (tick, velocity)
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        const auto f = fields_of(line);
        if (f.size() < 3) continue;
        // midicsv counts the tracks from 1; here the conductor is track 0.
        const int t = std::stoi(f[0]) - 1, tick = std::stoi(f[1]);
        const std::string& type = f[2];
        if (type == "Header") {
            m.format = std::stoi(f[3]);
            m.tracks = std::stoi(f[4]);
            m.division = std::stoi(f[5]);
            continue;
        }
        // File-level records carry track 0 in midicsv, which is -1 here. Besides the header there
        // is the end-of-file line, and without this check it would create a track -1 in the map.
        if (t < 0) continue;
        // The entry is created by a track's first record of whatever type, so a track without
        // notes, such as the conductor, is still there for the checks on its end.
        MidiTrack& tr = m.track[t];
        if (type == "Tempo") {
            m.tempo = std::stoi(f[3]);
        } else if (type == "Time_signature") {
            // MIDI stores the lower number of the meter as a power of two: 2 in the file means 1
            // << 2 = 4, so 3/4 at the start becomes "0 3 4".
            m.time_signatures.push_back(f[1] + " " + f[3] + " " + std::to_string(1 << std::stoi(f[4])));
        } else if (type == "Key_signature") {
            // The key is the number of sharps, or of flats when negative; the major or minor field
            // after it is not kept.
            m.key_signatures.push_back(f[1] + " " + f[3]);
        } else if (type == "Title_t") {
            tr.name = unquoted(f[3]);
        } else if (type == "Program_c") {
            // The channel is taken from the program change alone; the channels of the note records
            // are not compared with it.
            tr.channel = std::stoi(f[3]);
            tr.program = std::stoi(f[4]);
        } else if (type == "End_track") {
            tr.end = tick;
        } else if (type == "Note_on_c" && std::stoi(f[5]) > 0) {
            // The fields after the type are channel, key and velocity. A velocity of 0 must not
            // get in here, since MIDI treats such a note-on as a note-off; it falls through to the
            // next branch.
            sounding[{t, std::stoi(f[4])}].push_back({tick, std::stoi(f[5])});
        } else if (type == "Note_off_c" || type == "Note_on_c") {
            auto& on = sounding[{t, std::stoi(f[4])}];
            if (on.empty()) { ++tr.unmatched; continue; }
            // A note-off ends the oldest note-on of its key. With note-ons at 0 and 480 and
            // note-offs at 960 and 1440, the result is two notes of 960 ticks, starting at 0 and
            // 480.
            tr.notes.push_back({std::stoi(f[4]), on.front().first, tick - on.front().first});
            tr.velocities.push_back(on.front().second);
            on.erase(on.begin());
        }
    }
    // Whatever still waits at the end of the file never got its note-off, so it counts as
    // unmatched too.
    for (const auto& [where, on] : sounding) m.track[where.first].unmatched += static_cast<int>(on.size());
    for (auto& [t, tr] : m.track) {
        // In time order, lower keys first: the order a reader of the score lists them.
        std::vector<std::size_t> order(tr.notes.size());
        // Notes were stored as they ended, not as they began: a half note at 0 comes after a
        // quarter at 0. Sorting indices instead of the notes gives one order that can be applied
        // to the notes and their velocities alike.
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Note &x = tr.notes[a], &y = tr.notes[b];
            return x.start != y.start ? x.start < y.start : x.key < y.key;
        });
        std::vector<Note> notes;
        std::vector<int> vel;
        for (std::size_t i : order) { notes.push_back(tr.notes[i]); vel.push_back(tr.velocities[i]); }
        tr.notes = notes;
        tr.velocities = vel;
    }
    return m;
}

// Asked in a folder of its own: the tests run side by side.
bool have_midicsv() {
    kortest::ScratchDir dir;
    // "command" is built into the shell and is no program of its own, so it has to be run through
    // sh.
    return run_program("sh", "-c 'command -v midicsv'", "").status == 0;
}

const char* const no_midicsv = "midicsv is not installed: the MIDI tests read the file with Debian's "
                               "midicsv (apt-get install midicsv)";

// Both passes with korb --midi (and more korb options); the .mid read back.
MidiFile hear(const std::string& score, const std::string& korb_args = "--midi") {
    // The folder must outlive all three programs, as each reads what the one before it left there.
    // The checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
    // function with a result does not allow; after a failed step the rest still runs.
    kortest::ScratchDir dir;
    write_file("piece.kor", score);
    const auto first = run_program(KORA_EXE, "", "piece\n");
    EXPECT_EQ(first.status, 0) << first.output;
    const auto second = run_program(KORB_EXE, korb_args, "");
    EXPECT_EQ(second.status, 0) << second.output;
    const auto csv = run_program("midicsv", "piece.mid", "");
    EXPECT_EQ(csv.status, 0) << csv.output;
    return parse_csv(csv.output);
}

// Writes one name line and one clef letter, so the numbers passed in must describe one staff and
// one instrument.
std::string one_staff(const std::string& numbers, const std::string& music, const std::string& name = "Piano") {
    return numbers + "\n" + name + "\nt\n./\n" + music;
}

// Tests that need another key or meter write this line out with other numbers: 3 4 3 4 in place of
// 4 4 4 4 for 3/4, and -3 as the eighth number for three flats.
const std::string four_four = "1 1 4 4 4 4 0 0 1 1 20 0.0";

// The total is compared with the end of every track, the conductor's included, so pauses and
// repeats must lengthen all tracks alike.
struct Case {
    const char* what;
    std::string score;
    std::vector<Note> notes;   // track 1, in time order, lower keys first
    int total;                 // ticks of the whole piece, repeats played out
};

// Some lengths worked out: the triplet shares an eighth, 480 / 3 = 160 each. A grace note takes
// 120 ticks, from the note after it (d starts at 1080 and lasts 840) or, when written after its
// note, from that note's end. A fermata adds 480 and moves all that follows, so the total grows by
// 480 as well. With two endings the written bars play as 1 2 1 3 4, five bars. A tie at a repeat
// sign joins nothing on the pass that jumps back: d lasts one bar first, then two.
const Case cases[] = {
    {"a C major scale", one_staff(four_four, "c44 d e f /\ng4 a b c /\n"),
     {{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {65, 2880, 960},
      {67, 3840, 960}, {69, 4800, 960}, {71, 5760, 960}, {72, 6720, 960}}, 2 * bar},
    {"three flats, a natural to the bar line", one_staff("1 1 4 4 4 4 0 -3 1 1 20 0.0", "e44 en e a /\ne4 e a a /\n"),
     {{63, 0, 960}, {64, 960, 960}, {64, 1920, 960}, {68, 2880, 960},
      {63, 3840, 960}, {63, 4800, 960}, {68, 5760, 960}, {68, 6720, 960}}, 2 * bar},
    {"a tie across the bar line keeps its sharp", one_staff(four_four, "c44 d e fs t /\nf t g f e /\n"),
     {{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {66, 2880, 1920},
      {67, 4800, 960}, {65, 5760, 960}, {64, 6720, 960}}, 2 * bar},
    {"a chord", one_staff(four_four, "c24 ze zg c2 /\n"),
     {{60, 0, half}, {64, 0, half}, {67, 0, half}, {72, half, half}}, bar},
    {"two voices on one staff", one_staff(four_four, "c24 d //\ne44 f g a /\n"),
     {{60, 0, half}, {64, 0, 960}, {65, 960, 960}, {62, half, half}, {67, half, 960}, {69, 2880, 960}}, bar},
    {"an eighth-note triplet", one_staff(four_four, "c84x3 d e f8 g4 a2 /\n"),
     {{60, 0, 160}, {62, 160, 160}, {64, 320, 160}, {65, 480, 480}, {67, 960, 960}, {69, half, half}}, bar},
    {"a grace note before its note", one_staff(four_four, "c44 Ge d e f /\n"),
     {{60, 0, 960}, {64, 960, 120}, {62, 1080, 840}, {64, 1920, 960}, {65, 2880, 960}}, bar},
    {"a grace note after its note", one_staff(four_four, "c44 d GAe e f /\n"),
     {{60, 0, 960}, {62, 960, 840}, {64, 1800, 120}, {64, 1920, 960}, {65, 2880, 960}}, bar},
    {"a repeat with first and second endings",
     one_staff(four_four, "Rl c44 d e f /\nV1 g44 a b c Rr /\nV2 d44 e f g /\nVx c44 d e f /\n"),
     {{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {65, 2880, 960},
      {67, 3840, 960}, {69, 4800, 960}, {71, 5760, 960}, {72, 6720, 960},
      {60, 7680, 960}, {62, 8640, 960}, {64, 9600, 960}, {65, 10560, 960},
      {62, 11520, 960}, {64, 12480, 960}, {65, 13440, 960}, {67, 14400, 960},
      {60, 15360, 960}, {62, 16320, 960}, {64, 17280, 960}, {65, 18240, 960}}, 5 * bar},
    {"a transposition up a step into G major", one_staff(four_four, "K+1+1 c44 d e f /\n"),
     {{62, 0, 960}, {64, 960, 960}, {66, 1920, 960}, {67, 2880, 960}}, bar},
    {"a fermata holds its note half as long again", one_staff(four_four, "c44 d e f of /\ng4 a b c /\n"),
     {{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {65, 2880, 1440},
      {67, 4320, 960}, {69, 5280, 960}, {71, 6240, 960}, {72, 7200, 960}}, 2 * bar + 480},
    {"a tie into a fermata holds through the pause", one_staff(four_four, "c44 d e f t /\nf t of g a b /\n"),
     {{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {65, 2880, 960 + 960 + 480},
      {67, 5280, 960}, {69, 6240, 960}, {71, 7200, 960}}, 2 * bar + 480},
    {"a tie over a repeat sign holds only when the music goes on",
     one_staff(four_four, "Rl c04 /\nd04 t Rr /\nd04 t /\n"),
     {{60, 0, bar}, {62, bar, bar}, {60, 2 * bar, bar}, {62, 3 * bar, 2 * bar}}, 5 * bar},
    {"a tie into a first ending holds only on the pass that plays it",
     one_staff(four_four, "Rl c04 /\nd04 t /\nV1 d04 t Rr /\nV2 e04 /\n"),
     {{60, 0, bar}, {62, bar, 2 * bar}, {60, 3 * bar, bar}, {62, 4 * bar, bar}, {64, 5 * bar, bar}}, 6 * bar},
};

TEST(MidiOutput, MidicsvIsInstalled) { ASSERT_TRUE(have_midicsv()) << no_midicsv; }

TEST(MidiOutput, SmallScoresSoundAsWritten) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MidiFile m = hear(c.score);
        EXPECT_EQ(m.format, 1);
        // The conductor's track and the one instrument.
        EXPECT_EQ(m.tracks, 2);
        EXPECT_EQ(m.division, quarter);
        // Stops here if the track is absent, because at(1) below would throw instead of reporting
        // which case failed.
        ASSERT_EQ(m.track.count(1), 1u);
        EXPECT_EQ(m.track.at(1).notes, c.notes);
        for (const auto& [t, tr] : m.track) {
            EXPECT_EQ(tr.unmatched, 0) << "track " << t;
            EXPECT_EQ(tr.end, c.total) << "track " << t;
        }
    }
}

TEST(MidiOutput, ConductorTrackHasTempoMeterAndKey) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    const MidiFile plain = hear(one_staff("1 1 3 4 3 4 0 -3 1 1 20 0.0", "c44 d e /\nm2424 c4 d /\n"));
    EXPECT_EQ(plain.tempo, 600000);   // 100 quarters a minute
    // The first bar holds three quarters, 3 * 960 = 2880 ticks, and the new meter starts there.
    EXPECT_EQ(plain.time_signatures, (std::vector<std::string>{"0 3 4", "2880 2 4"}));
    EXPECT_EQ(plain.key_signatures, (std::vector<std::string>{"0 -3"}));
    const MidiFile faster = hear(one_staff(four_four, "c44 d e f /\nK+0+2 g4 a b c /\n"), "--midi --tempo 120");
    // 60,000,000 / 120 = 500000.
    EXPECT_EQ(faster.tempo, 500000);
    EXPECT_EQ(faster.key_signatures, (std::vector<std::string>{"0 0", "3840 2"}));
    // K+0+2 sets two sharps, f and c, and moves no pitches. Index 5 is the a of the second bar,
    // which stays 69, while the c at index 7 goes from 72 to 73.
    EXPECT_EQ(faster.track.at(1).notes[5], (Note{69, 4800, 960}));   // not touched by the sharps
    EXPECT_EQ(faster.track.at(1).notes[7], (Note{73, 6720, 960}));   // c sharp in D major
    // A key change written after a block's last note holds from the next block's first note.
    const MidiFile at_block_end = hear(one_staff(four_four, "c44 d e f K+0+2 /\ng4 a b c /\n"));
    EXPECT_EQ(at_block_end.key_signatures, (std::vector<std::string>{"0 0", "3840 2"}));
    EXPECT_EQ(at_block_end.track.at(1).notes[7], (Note{73, 6720, 960}));
}

TEST(MidiOutput, DynamicsSetTheVelocityFromThereOn) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    const MidiFile m = hear(one_staff(four_four, "c44 d Dp e f Dff /\ng4 a b c /\n"));
    // Notes before the first dynamic sound at 80. A mark already applies to the note it is written
    // after, so d itself is at 50 and f at 110, and the last value carries over the bar line.
    EXPECT_EQ(m.track.at(1).velocities, (std::vector<int>{80, 50, 50, 110, 110, 110, 110, 110}));
}

TEST(MidiOutput, EveryInstrumentHasItsTrackChannelAndProgram) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    // Staves and names both run from the lowest upward: the first name, clef and line of music
    // belong to the cello.
    const MidiFile m = hear("2 2 4 4 4 4 0 0 1 1 20 0.0\nCello\nViolin\nbt\n./\nc43 d e f /\nc44 d e f /\n");
    EXPECT_EQ(m.tracks, 3);
    const MidiTrack& cello = m.track.at(1);
    const MidiTrack& violin = m.track.at(2);
    EXPECT_EQ(cello.name, "Cello");
    // Programs count from 0 in the file, so General MIDI's cello, number 43 in lists that start at
    // 1, is 42, and the violin is 40.
    EXPECT_EQ(cello.program, 42);
    EXPECT_EQ(cello.channel, 0);
    EXPECT_EQ(cello.notes, (std::vector<Note>{{48, 0, 960}, {50, 960, 960}, {52, 1920, 960}, {53, 2880, 960}}));
    EXPECT_EQ(violin.name, "Violin");
    EXPECT_EQ(violin.program, 40);
    EXPECT_EQ(violin.channel, 1);
    EXPECT_EQ(violin.notes, (std::vector<Note>{{60, 0, 960}, {62, 960, 960}, {64, 1920, 960}, {65, 2880, 960}}));
}

// The examples with and without --midi: the same TeX, and a .mid whose notes all end.
TEST(MidiOutput, TexIsTheSameWithMidi) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    for (const char* example : {"chorale", "keyboard", "melody", "showcase", "suite"}) {
        SCOPED_TRACE(example);
        // A new folder for each example, so that a .mid from the one before cannot upset the check
        // that plain korb writes none.
        kortest::ScratchDir dir;
        write_file("piece.kor", read_file(std::string(KOR_SOURCE_DIR) + "/examples/" + example + ".kor"));
        ASSERT_EQ(run_program(KORA_EXE, "", "piece\n").status, 0);
        ASSERT_EQ(run_program(KORB_EXE, "", "").status, 0);
        // Kept in memory because the second korb run writes piece.tex again. Both runs start from
        // the same kora results.
        const std::string without = read_file("piece.tex");
        EXPECT_FALSE(kortest::file_exists("piece.mid"));
        ASSERT_EQ(run_program(KORB_EXE, "--midi", "").status, 0);
        EXPECT_EQ(read_file("piece.tex"), without);
        const MidiFile m = parse_csv(run_program("midicsv", "piece.mid", "").output);
        EXPECT_EQ(m.format, 1);
        for (const auto& [t, tr] : m.track) {
            EXPECT_EQ(tr.unmatched, 0) << "track " << t;
            for (const Note& n : tr.notes) EXPECT_LE(n.start + n.length, tr.end) << "track " << t;
        }
    }
}

// A long piece whose last bar repeats back to the start: the bars played long
// before come back in order for the second time through, each note as it was.
TEST(MidiOutput, LongPieceRepeatedFromTheStartSoundsTheSameTwice) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    constexpr int bars = 2000;   // far more than the writer keeps in memory
    const char names[] = "cdefgab";
    const int keys[] = {60, 62, 64, 65, 67, 69, 71};
    std::string music;
    std::vector<Note> expected, second;
    for (int b = 0; b < bars; ++b) {
        for (int k = 0; k < 4; ++k) {
            // Each bar starts one step higher than the last and climbs by 1, 2 or 3 steps in turn.
            // Bar 1 gives steps 1, 3, 5, 0, that is d f a c. The pattern comes back only after 21
            // bars, so a bar played out of place shows up unless it is off by a multiple of 21.
            const int step = (b + k * (b % 3 + 1)) % 7;
            music += std::string(1, names[step]) + "44 ";
            expected.push_back({keys[step], b * bar + k * quarter, quarter});
            // The second time through is the same music, 2000 bars later. It is collected apart
            // and appended after the loop, because the expected list has to be in time order.
            second.push_back({keys[step], (bars + b) * bar + k * quarter, quarter});
        }
        // There is no Rl anywhere, so the Rr in the last bar goes back to the start of the piece.
        music += b == bars - 1 ? "Rr /\n" : "/\n";
    }
    expected.insert(expected.end(), second.begin(), second.end());
    const MidiFile m = hear(one_staff(four_four, music));
    ASSERT_EQ(m.track.count(1), 1u);
    EXPECT_EQ(m.track.at(1).notes, expected);
    EXPECT_EQ(m.track.at(1).end, 2 * bars * bar);
}

TEST(MidiOutput, BadTempoIsRefused) {
    kortest::ScratchDir dir;
    // A tempo of zero, one that is no number, and one left out.
    for (const char* args : {"--midi --tempo 0", "--midi --tempo fast", "--midi --tempo"}) {
        const auto run = run_program(KORB_EXE, args, "");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_NE(run.output.find("korb: "), std::string::npos) << run.output;
    }
}

}  // namespace

namespace {

// kor passes --midi and --tempo N on to korb.
TEST(MidiOutput, KorDriverAsksKorbForTheMidiFile) {
    ASSERT_TRUE(have_midicsv()) << no_midicsv;
    // The driver is looked for in the folder that holds kora, so the build has to put both in the
    // same place.
    const std::string kor = (std::filesystem::path(KORA_EXE).parent_path() / "kor").string();
    kortest::ScratchDir dir;
    std::filesystem::create_directory("music");
    write_file("music/song.kor", one_staff(four_four, "c44 d e f /\n"));
    // The score is named with its folder and without .kor; the .mid is then expected beside the
    // score, not in the folder kor was started from.
    const auto run = run_program(kor, "--midi --tempo 90 music/song", "");
    ASSERT_EQ(run.status, 0) << run.output;
    const MidiFile m = parse_csv(run_program("midicsv", "music/song.mid", "").output);
    // 60,000,000 / 90 is 666666.67, and the fraction is cut off, not rounded.
    EXPECT_EQ(m.tempo, 666666);
    EXPECT_EQ(m.track.at(1).notes.size(), 4u);
    EXPECT_EQ(run_program(kor, "--tempo", "").status, 1);
}

}  // namespace
