// All the state of one first-pass run, gathered in named parts.
#pragma once

#include "first-pass/block_state.hpp"
#include "first-pass/layout_input.hpp"
#include "first-pass/score_header.hpp"
#include "first-pass/source_reader.hpp"

namespace kora {

struct KoraState {
    SourceState src;      // the input file, the current line and column, macros
    HeaderValues hdr;     // the score header and the meter lengths
    BlockState blk;       // the block being checked
    LayoutInput lay;      // bar measurements and everything the layout reads
};

}  // namespace kora
