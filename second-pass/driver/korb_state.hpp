// All the state of one second-pass run, gathered in named parts.
#pragma once

#include <memory>

#include "second-pass/beams/beam_tables.hpp"
#include "second-pass/driver/score_state.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/engrave/bar_state.hpp"
#include "second-pass/engrave/marks_state.hpp"
#include "second-pass/engrave/output_text.hpp"
#include "second-pass/engrave/spacing_state.hpp"
#include "second-pass/midi/midi_score.hpp"
#include "second-pass/reader/note_records.hpp"
#include "second-pass/slurs/slur_state.hpp"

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
    std::unique_ptr<midi::MidiScore> midi;   // the music as it sounds, with --midi only
};

}  // namespace korb
