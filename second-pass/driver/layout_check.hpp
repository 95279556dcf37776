// Whether "kortex.dat" and "kortex.fig" are whole, and whether the layout
// belongs to the score being engraved. All of it is settled before a line of
// the result is written, so a stale or damaged layout never replaces a score.
#pragma once

#include <iosfwd>
#include <string>

#include "common/layout_file.hpp"

namespace korb {

struct BlockCommands;
struct ScoreState;

// Reads the layout file once, front to back, and returns its head.
// Stops with "The layout in kortex.dat is damaged: run kora again" unless every
// value is one kora writes: counts in range and consistent with each other
// (the pages hold nsyst systems, each system starts where the one before
// ends), reals finite and within bounds that no conversion can overflow.
kor::LayoutHead checked_layout_head(std::istream& in);

// The figure flag of "kortex.fig": 0 or 1 and nothing else, or else the file
// is damaged.
bool figure_flag_of(const std::string& text);

// Stops with "The layout in kortex.dat does not match <score>: run kora again"
// when the score was saved after the layout was written.
void check_layout_not_older(const std::string& score);

// The same stop when the layout's constants are not those of the score's
// music size.
void check_layout_music_size(const kor::LayoutHead& head, const ScoreState& sc);

// The same stop, once the first block with bars is read, when the layout's
// key at the start is neither the header's key nor the key that block
// transposes into.
void check_layout_start_key(const ScoreState& sc, const BlockCommands& cmd);

// The same stop at the end of the music when the score held other bars than
// the layout placed on its systems.
void check_bars_placed(const ScoreState& sc);

}  // namespace korb
