#include "second-pass/midi/sounding_pitch.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace korb::midi {

namespace {

// Letters inside an octave: c 0, d 1, e 2, f 3, g 4, a 5, b 6.
int letter_of(int level) { return ((level - 1) % 7 + 7) % 7; }
int octave_of(int level) { return (level - 1 - letter_of(level)) / 7; }

constexpr int sharp_order[7] = {3, 0, 4, 1, 5, 2, 6};   // F C G D A E B
constexpr int flat_order[7] = {6, 2, 5, 1, 4, 0, 3};    // B E A D G C F
constexpr int semitones[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int widest_key = 14;   // beyond seven, letters take a second sharp or flat

}  // namespace

namespace {

int counted_alteration(int key, int letter) {
    const int count = std::min(std::abs(key), widest_key);
    const int* order = key > 0 ? sharp_order : flat_order;
    int alter = 0;
    for (int i = 0; i < count; ++i)
        if (order[i % 7] == letter) alter += key > 0 ? 1 : -1;
    return alter;
}

// counted_alteration of every key from widest_key flats to widest_key sharps, by letter.
struct KeyTable {
    std::array<std::array<int, 7>, 2 * widest_key + 1> alter{};
    KeyTable() {
        for (int key = -widest_key; key <= widest_key; ++key)
            for (int letter = 0; letter < 7; ++letter) alter[key + widest_key][letter] = counted_alteration(key, letter);
    }
};

const KeyTable key_table;

}  // namespace

int key_alteration(int key, int level) {
    const int k = std::clamp(key, -widest_key, widest_key);
    return key_table.alter[static_cast<std::size_t>(k + widest_key)][static_cast<std::size_t>(letter_of(level))];
}

int midi_key(int level, int alter) {
    int key = 12 * (octave_of(level) + 1) + semitones[letter_of(level)] + alter;
    while (key > 127) key -= 12;
    while (key < 0) key += 12;
    return key;
}

}  // namespace korb::midi
