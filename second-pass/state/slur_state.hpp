// The open slurs and ties and the pool of nine TeX slur numbers, for the whole run.
// The slur list is never cleared between blocks: a start waits here, with note index 0
// once written, until its end is read and written, so a slur can cross blocks.
#pragma once

#include <array>

#include "common/bits.hpp"

namespace korb {

constexpr int maxslurs = 202;   // slur and tie records at once
constexpr int tie_id = 1;       // identifier of every tie
constexpr int noslur_id = 32;   // identifier of a slur written without one

// A slur or tie record, word 1.
namespace slurrec1 {
inline constexpr kor::Field staff{0, 3};            // iv
inline constexpr kor::Field note{3, 8};             // note index; 0 once the start is written
inline constexpr kor::Bit opens{11};                // a start (set) or an end
inline constexpr kor::Field staff_voice{12, 1};     // staffvoice - 1
inline constexpr kor::Field identifier{19, 7};      // 1 tie, 32 none, else its character
inline constexpr kor::Bit direction_given{26};
inline constexpr kor::Bit upward{27};
inline constexpr kor::Field tex_number{28, 4};      // TeX slur number 0-8, set by the writer
}  // namespace slurrec1

// A slur or tie record, word 2.
namespace slurrec2 {
inline constexpr kor::Bit chord_note{0};            // attached to a chord note
inline constexpr kor::Bit chord_left{1};            // that chord note is shifted left ("e")
inline constexpr kor::Bit chord_right{2};           // shifted right ("r")
inline constexpr kor::Field chord_shift{1, 2};      // both, as chordrec::head_shift
inline constexpr kor::Bit option_t{3};              // "t": moved off the notehead like a tie
inline constexpr kor::Bit dotted{4};                // "b"
inline constexpr kor::Field vertical_shift{6, 6};   // levels + 32
inline constexpr kor::Field horizontal_shift{12, 7};  // tenths of a notehead + 64
inline constexpr kor::Field level{19, 7};           // pitch level of the note it is attached to
}  // namespace slurrec2

// Bit n of SlurState::slurmask: TeX slur number n is in use.
constexpr kor::Bit slur_number_in_use(int n) { return kor::Bit{n}; }

struct SlurState {
    int nslur = 0;                          // records in the list
    std::array<int, maxslurs + 1> slurrec1{};  // namespace slurrec1
    std::array<int, maxslurs + 1> slurrec2{};  // namespace slurrec2
    int npendslur = 0;      // records made by "(" for the note that follows, level still to come

    // The writer's pool of TeX slur numbers
    int slurmask = 0;       // slur_number_in_use(n): TeX slur number n; 511 = all nine in use
    int slurnum = 0;        // the number assigned or released last
    int slurlevel = 0;      // 0, or the level of an upward slur open in the last voice of the top staff
    int slurlevelid = 0;    // the identifier of that slur
    int upslurlevel = 0;    // level of an upward slur that starts or ends on the note just written, 0 none
};

}  // namespace korb
