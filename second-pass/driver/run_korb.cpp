/*
 * Runs the whole second pass on one KorbState. run_korb creates the state under guarded_run, and
 * run_korb_in starts up, runs the blocks and finishes the piece. Finished lines pass through one
 * ResultStream, shared by the block loop and finish_piece, and the optional MidiFeed takes the
 * same path.
 */
#include "second-pass/driver/run_korb.hpp"

#include <fstream>
#include <memory>
#include <optional>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/guarded_run.hpp"
#include "second-pass/driver/block_loop.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/header_reread.hpp"
#include "second-pass/driver/layout_check.hpp"
#include "second-pass/driver/midi_feed.hpp"
#include "second-pass/driver/progress.hpp"
#include "second-pass/driver/result_stream.hpp"
#include "second-pass/driver/startup.hpp"
#include "second-pass/driver/systems.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// The last system's widths, the closing lines, the \fixdrop macro and the result file.
void finish_piece(KorbState& st, ResultStream& result, MidiFeed* midi) {
    ScoreState& sc = st.score;
    end_progress_line(sc);
    // Has to precede result.finish, which takes the values sized in st.space and stops the run at
    // a placeholder that has none.
    if (sc.isys >= 1) system_end(sc, st.space, true);
    end_of_piece(st);
    if (sc.figures) {
        // The drop is looked up one past the last system number; if the table is too short, 4 is
        // used. The line must be added before result.finish copies fixdrop_lines into the head.
        const int last = sc.isys + 1;
        const int drop = last < static_cast<int>(sc.figdrop.size()) ? sc.figdrop[last] : 4;
        sc.fixdrop_lines.push_back("\\figdrop=" + kor::iw(drop, 2) + "     \\fi}%");
    }
    check_bars_placed(sc);
    result.finish(result_name(sc), sc, st.space, st.out.mainlines, st.notes.rd.literal_preamble,
                  st.bar.dottedshort);
    if (midi != nullptr) midi->write(result_name(sc));
    kor::console().line("");
    kor::console().line("Done with second pass.  Now run TeX");
}

}  // namespace

void run_korb_in(KorbState& st, const KorbOptions& options) {
    std::ifstream input;
    ResultStream result;   // the lines whose skips are known, out of memory
    std::optional<MidiFeed> midi;   // the music as it sounds, with --midi only
    if (options.midi) midi.emplace(options.tempo);
    start_up(st, input);
    st.notes.rd.input = &input;
    run_blocks(st, result, midi ? &*midi : nullptr);
    if (midi) midi->end_of_score();
    // The stream is local while st belongs to the caller, so the pointer is dropped once the
    // blocks are read.
    st.notes.rd.input = nullptr;
    check_input_read(st.score);
    st.score.source = nullptr;
    finish_piece(st, result, midi ? &*midi : nullptr);
}

int run_korb(const KorbOptions& options) {
    return kor::guarded_run([&options](kor::ProgressConsole& progress) {
        // The tables are large: keep them off the stack.
        auto st = std::make_unique<KorbState>();
        // The console is borrowed from guarded_run for the length of this call; with a null
        // pointer show_bar would write to kor::console() instead.
        st->score.progress = &progress;
        st->score.named_score = options.named_score;
        run_korb_in(*st, options);
    });
}

}  // namespace korb
