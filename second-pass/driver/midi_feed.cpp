#include "second-pass/driver/midi_feed.hpp"

#include <ostream>

#include "common/blanks.hpp"
#include "common/console.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/reader/pitch_duration.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// Beat of the logical meter in 64ths: a denominator of 2 counts as a half note.
int beat_units_of(int meterden) { return meterden == 2 ? 32 : denominator_units(meterden); }

// The header instrument of every staff in use (a movement break may bring a new
// set of them) and, for the first block, the names of the header's instruments.
void instruments(const KorbState& st, bool first_block, midi::BlockContext& ctx) {
    const ScoreState& sc = st.score;
    const BlockCommands& cmd = st.cmds;
    const std::vector<std::string>& names = cmd.origsaved ? cmd.orignames : sc.instnames;
    if (first_block)
        for (std::size_t k = 1; k < names.size(); ++k) ctx.instrument_names.push_back(kor::trimmed(names[k]));
    int staff = 1;
    for (int k = 1; k <= sc.noinst && k < static_cast<int>(sc.nstaves.size()); ++k) {
        const bool mapped = cmd.origsaved && k < static_cast<int>(cmd.instset.size());
        for (int s = 0; s < sc.nstaves[k] && staff <= 7; ++s) ctx.staff_instrument[staff++] = mapped ? cmd.instset[k] : k;
    }
}

}  // namespace

MidiFeed::MidiFeed(int tempo) : listening_(tempo) {}

void MidiFeed::hear_block(const KorbState& st) {
    const ScoreState& sc = st.score;
    midi::BlockCopy& block = next_copy();
    midi::copy_block(st.notes, st.slurs, block);
    midi::BlockContext& ctx = block.ctx;
    ctx = midi::BlockContext{};
    ctx.staves = sc.nv;
    instruments(st, !started_, ctx);
    started_ = true;
    ctx.key = sc.curkey;
    ctx.new_key = st.cmds.newkey;
    ctx.bar_units = sc.fullbarlen;
    ctx.first_bar_units = sc.firstblock && sc.pickuplen != 0 ? sc.pickuplen : sc.fullbarlen;
    const int beat = beat_units_of(sc.meterden);
    const bool whole_beats = beat > 0 && sc.fullbarlen % beat == 0;
    ctx.beat_units = whole_beats ? beat : 1;
    ctx.meter_count = whole_beats ? sc.fullbarlen / beat : sc.fullbarlen;
    ctx.repeat_at_end = sc.nextendbarcode == 'r';
    listening_.hand_over();
}

void MidiFeed::end_of_score() { listening_.close(); }

// The listener's scratch file failing stops the run: no .mid is written.
midi::BlockCopy& MidiFeed::next_copy() {
    try {
        return listening_.next_copy();
    } catch (const midi::ScratchFailure& e) {
        kor::error_stop(e.what());
    }
}

void MidiFeed::write(const std::string& tex_name) {
    midi::MidiWriter* writer = nullptr;
    try {
        writer = &listening_.finish();
    } catch (const midi::ScratchFailure& e) {
        kor::error_stop(e.what());
    }
    write_result(midi_result_name(tex_name), [writer](std::ostream& f) { return writer->write_file(f) && f; });
}

std::string midi_result_name(const std::string& tex_name) {
    return tex_name.substr(0, tex_name.size() - 4) + ".mid";
}

}  // namespace korb
