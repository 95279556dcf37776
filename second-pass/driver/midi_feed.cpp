#include "second-pass/driver/midi_feed.hpp"

#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/korb_state.hpp"
#include "second-pass/midi/hear_block.hpp"
#include "second-pass/midi/write_midi.hpp"
#include "second-pass/reader/pitch_duration.hpp"

namespace korb {

namespace {

std::string trimmed(const std::string& s) {
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : s.substr(0, end + 1);
}

// Beat of the logical meter in 64ths: a denominator of 2 counts as a half note.
int beat_units_of(int meterden) { return meterden == 2 ? 32 : denominator_units(meterden); }

// The instruments of the header, and the header instrument of every staff in use
// (a movement break may bring a new set of them).
void instruments(const KorbState& st, midi::BlockContext& ctx) {
    const ScoreState& sc = st.score;
    const BlockCommands& cmd = st.cmds;
    const std::vector<std::string>& names = cmd.origsaved ? cmd.orignames : sc.instnames;
    for (std::size_t k = 1; k < names.size(); ++k) ctx.instrument_names.push_back(trimmed(names[k]));
    int staff = 1;
    for (int k = 1; k <= sc.noinst && k < static_cast<int>(sc.nstaves.size()); ++k) {
        const bool mapped = cmd.origsaved && k < static_cast<int>(cmd.instset.size());
        for (int s = 0; s < sc.nstaves[k] && staff <= 7; ++s) ctx.staff_instrument[staff++] = mapped ? cmd.instset[k] : k;
    }
}

}  // namespace

void hear_block_for_midi(KorbState& st) {
    if (!st.midi) return;
    const ScoreState& sc = st.score;
    midi::BlockContext ctx;
    ctx.staves = sc.nv;
    instruments(st, ctx);
    ctx.key = sc.curkey;
    ctx.new_key = st.cmds.newkey;
    ctx.bar_units = sc.fullbarlen;
    ctx.first_bar_units = sc.firstblock && sc.pickuplen != 0 ? sc.pickuplen : sc.fullbarlen;
    const int beat = beat_units_of(sc.meterden);
    const bool whole_beats = beat > 0 && sc.fullbarlen % beat == 0;
    ctx.beat_units = whole_beats ? beat : 1;
    ctx.meter_count = whole_beats ? sc.fullbarlen / beat : sc.fullbarlen;
    ctx.repeat_at_end = sc.nextendbarcode == 'r';
    midi::hear_block(*st.midi, st.notes, st.slurs, ctx);
}

std::string midi_result_name(const std::string& tex_name) {
    return tex_name.substr(0, tex_name.size() - 4) + ".mid";
}

void write_midi_result(KorbState& st, const std::string& tex_name) {
    if (!st.midi) return;
    write_result_bytes(midi_result_name(tex_name), midi::midi_file_bytes(*st.midi));
}

}  // namespace korb
