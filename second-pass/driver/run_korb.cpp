#include "second-pass/driver/run_korb.hpp"

#include <exception>
#include <memory>
#include <sstream>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/progress_console.hpp"
#include "second-pass/driver/block_loop.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/korb_state.hpp"
#include "second-pass/driver/midi_feed.hpp"
#include "second-pass/driver/progress.hpp"
#include "second-pass/driver/startup.hpp"
#include "second-pass/driver/systems.hpp"

namespace korb {

namespace {

// The last system's widths, the closing lines, the \fixdrop macro and the result file.
void finish_piece(KorbState& st) {
    ScoreState& sc = st.score;
    end_progress_line(sc);
    if (sc.isys >= 1) system_end(sc, st.space, true);
    end_of_piece(st);
    if (sc.figures) {
        const int last = sc.isys + 1;
        const int drop = last < static_cast<int>(sc.figdrop.size()) ? sc.figdrop[last] : 4;
        sc.fixdrop_lines.push_back("\\figdrop=" + kor::iw(drop, 2) + "     \\fi}%");
    }
    const auto lines = assemble_tex(sc, st.space, st.out.mainlines, st.notes.rd.literal_preamble,
                                    st.bar.dottedshort);
    write_result(result_name(sc), lines);
    write_midi_result(st, result_name(sc));
    kor::console().line("");
    kor::console().line("Done with second pass.  Now run TeX");
}

}  // namespace

void run_korb_in(KorbState& st) {
    std::string music;
    start_up(st, music);
    std::istringstream input(music);
    st.notes.rd.input = &input;
    run_blocks(st);
    st.notes.rd.input = nullptr;
    finish_piece(st);
}

int run_korb(const KorbOptions& options) {
    try {
        // The tables are large: keep them off the stack.
        auto st = std::make_unique<KorbState>();
        if (options.midi) {
            st->midi = std::make_unique<midi::MidiScore>();
            st->midi->tempo = options.tempo;
        }
        kor::ProgressConsole progress;
        st->score.progress = &progress;
        run_korb_in(*st);
        return 0;
    } catch (const kor::RunStop& stop) {
        return stop.status;
    } catch (const std::exception& e) {
        kor::console().line(std::string("Internal error: ") + e.what());
        kor::console().line("Stop - Program terminated.");
        return kor::exit_plain;
    }
}

}  // namespace korb
