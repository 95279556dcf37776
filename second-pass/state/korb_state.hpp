// All the state of one second-pass run, gathered in named parts.
#pragma once

#include "second-pass/state/bar_grid_state.hpp"
#include "second-pass/state/bar_state.hpp"
#include "second-pass/state/beam_tables.hpp"
#include "second-pass/state/marks_state.hpp"
#include "second-pass/state/note_records.hpp"
#include "second-pass/state/output_text.hpp"
#include "second-pass/state/score_state.hpp"
#include "second-pass/state/slur_state.hpp"
#include "second-pass/state/spacing_state.hpp"

namespace korb {

struct KorbState {
    ScoreState score;     // header, layout file, systems and pages, key and meter
    NoteRecords notes;    // the note records of the current block
    BlockCommands cmds;   // header text, key, options left by the block-level commands
    OutputText out;       // the output line and the scratch texts
    BarGrid grid;         // the time grid of the bar being engraved
    BarState bar;         // engraving state of the bar, centred rests for the bar line
    SpacingState space;   // extra space waiting for the end of the system
    BeamTables beams;     // the beams of the bar being engraved
    SlurState slurs;      // open slurs and ties, and the slur number pool
    MarksState marks;     // pending arpeggios and the figure pointer
};

}  // namespace korb
