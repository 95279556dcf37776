// Writes large, musically plausible scores for timing both passes: one to
// seven staves, blocks of four bars, quarters, eighths under automatic and
// forced beams, dotted notes, chords, slurs, ties, accidentals and rests, with
// a key change now and then and a stretch in 3/4 every so often.
#pragma once
#include <cstdint>
#include <string>

namespace korbench {

// A fixed little generator, so that the same arguments give the same score.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    int roll(int sides) {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<int>(state_ % static_cast<std::uint32_t>(sides));
    }
private:
    std::uint32_t state_;
};

// Bars in 4/4 (64 units). Each begins with an explicit octave so that the
// nearest-octave rule of the notes after it never drifts off the staff;
// "O" stands for the staff's octave digit.
inline const char* const common_time_bars[] = {
    "c4O d e f",
    "g8O a b c d4 e",
    "[u f8O g a b ] c2",
    "e4Od d8 c4 s e s",
    "a2O ze zc g4 f",
    "d4O s e f g s",
    "f8O gs a b a4 g",
    "c2O t c4 t r4",
    "b4O a8 g f e d c",
    "e4O zg zc r4 g2",
    "g1O a b c d8 e f4 g",
    "a4Of g f e",
};

// Bars in 3/4 (48 units).
inline const char* const waltz_bars[] = {
    "c4O e g",
    "d2O f4",
    "e8O f g a b c",
    "f4O s a c s",
    "g2Od ze",
    "a4O r4 bf",
};

// The key signatures the score visits, in sharps (negative: flats).
inline const int key_cycle[] = {2, -1, 3, -2, 0, 1, -3, 0};

// The octave digit of a staff: bass clef for the lowest staves, treble above.
inline char staff_octave(int staff, int staves) {
    return (staves > 1 && staff <= (staves + 1) / 2) ? '3' : '4';
}

inline std::string fill_octave(const char* pattern, char octave) {
    std::string bar(pattern);
    for (char& c : bar)
        if (c == 'O') c = octave;
    return bar;
}

inline void add_header(std::string& out, int staves) {
    out += "% A long generated score for timing both passes.\n";
    out += std::to_string(staves) + " 1 4 4 4 4 0 0 0 4 20 0\n";
    out += "Ensemble\n";
    for (int s = 1; s <= staves; ++s) out += (staves > 1 && s <= (staves + 1) / 2) ? 'b' : 't';
    out += "\n./\n";
}

// Commands that open a block: every 25th block changes key; blocks 40 to 44
// of every 100 are in 3/4, with meter changes in and out.
inline std::string block_commands(int block, bool& waltz) {
    std::string cmds;
    const bool want_waltz = block % 100 >= 40 && block % 100 < 45;
    if (want_waltz != waltz) {
        cmds += want_waltz ? "m3434 " : "m4444 ";
        waltz = want_waltz;
    }
    if (block > 0 && block % 25 == 0) {
        const int key = key_cycle[(block / 25) % 8];
        cmds += std::string("K+0") + (key < 0 ? "-" : "+") + std::to_string(key < 0 ? -key : key) + " ";
    }
    return cmds;
}

// A whole score of `bars` bars on `staves` staves (1 to 7).
inline std::string generate_score(int staves, int bars, std::uint32_t seed = 1) {
    std::string out;
    out.reserve(static_cast<std::size_t>(bars) * staves * 24 + 256);
    add_header(out, staves);
    Dice dice(seed);
    bool waltz = false;
    const int per_block = 4;
    for (int block = 0, done = 0; done < bars; ++block) {
        const int n = bars - done < per_block ? bars - done : per_block;
        std::string cmds = block_commands(block, waltz);
        if (block % 50 == 0) out += "% Block " + std::to_string(block + 1) + "\n";
        for (int staff = 1; staff <= staves; ++staff) {
            std::string line = staff == 1 ? cmds : std::string();
            const char octave = staff_octave(staff, staves);
            for (int b = 0; b < n; ++b) {
                if (b > 0) line += " | ";
                const char* pattern = waltz ? waltz_bars[dice.roll(6)] : common_time_bars[dice.roll(12)];
                line += fill_octave(pattern, octave);
            }
            out += line + " /\n";
        }
        done += n;
    }
    return out;
}

}  // namespace korbench
