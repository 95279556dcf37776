// All the state of one first-pass run, gathered in named parts.
#pragma once

#include "first-pass/bar_count.hpp"
#include "first-pass/block_state.hpp"
#include "first-pass/layout_input.hpp"
#include "first-pass/open_slurs.hpp"
#include "first-pass/score_header.hpp"
#include "first-pass/source_reader.hpp"

#include <string>

namespace kora {

struct KoraState {
    SourceState src;      // the input file, the current line and column, macros
    HeaderValues hdr;     // the score header and the meter lengths
    BarCount bars;        // bars of the piece so far, progress line
    BlockState blk;       // the block being checked
    LayoutInput lay;      // bar measurements and everything the layout reads
    OpenSlurs slurs;      // slurs and ties opened and not yet closed
    std::string basename; // as typed, without extension
};

// The printed number of the bar being read: the bar that the error reports name.
inline int bar_being_read(const KoraState& ks) {
    return ks.bars.ibarcnt - ks.bars.baroffset + ks.blk.nbars + 1;
}

}  // namespace kora
