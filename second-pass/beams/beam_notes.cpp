// The notes of a beam and the beam lines that begin, end or change at them.
#include <algorithm>
#include <string>
#include <string_view>

#include "common/bits.hpp"
#include "common/fields.hpp"
#include "second-pass/beams/beam_text.hpp"
#include "second-pass/beams/beam_writers.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notes/single_note.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

bool is_rest(const KorbState& st, int ivx, int ip) { return has(st.notes.nflag3[ivx][ip], nflag3::rest); }

bool power_of_two(int d) { return d > 0 && (d & (d - 1)) == 0; }

// A neighbour of note ip that is not a rest: one step away, or two when the first
// is a rest. A neighbour beyond the ends of beam ib is no neighbour: the note
// itself stands for it, so that no line reaches out of the beam.
int next_sounding(const KorbState& st, int ivx, int ib, int ip) {
    const int next = std::min(ip + 1, beam_notes);
    const int found = is_rest(st, ivx, next) ? std::min(ip + 2, beam_notes) : next;
    return found > st.beams.beamlast[ivx][ib] ? ip : found;
}

int previous_sounding(const KorbState& st, int ivx, int ib, int ip) {
    const int prev = std::max(ip - 1, 1);
    const int found = is_rest(st, ivx, prev) ? std::max(ip - 2, 1) : prev;
    return found < st.beams.beamfirst[ivx][ib] ? ip : found;
}

// A rest inside a beam is written as any rest is. A rest of an xtuplet has no
// value of its own (the members hold 0, the last note the whole group's value):
// it is written as the value its beam lines give, as a leading rest is.
std::string rest_text(KorbState& st, int iv, int ivx, int ip) {
    NoteRecords& nr = st.notes;
    const int dur = nr.notedur[ivx][ip];
    const bool inxtup = dur <= 0 || (ip > 1 && nr.notedur[ivx][ip - 1] == 0);
    if (inxtup) nr.notedur[ivx][ip] = 1 << std::clamp(4 - st.beams.beammult[ivx][ip], 0, 7);
    write_single_note(st, iv, ivx, ip);
    nr.notedur[ivx][ip] = dur;
    return st.out.itemtext;
}

// A note of an xtuplet under a bracket: a plain quarter or half on the beam's side.
std::string bracketed_note(KorbState& st, int iv, int ivx, int ib, int ip) {
    const char* head = st.beams.beammult[ivx][ip] < 0 ? "\\h" : "\\q";
    return head + std::string(1, st.beams.beamdir[ivx][ib]) +
           note_pitch(st.notes.pitchlev[ivx][ip], middle_line_level(st, iv, ivx, ip), st.bar.octave);
}

char note_digit(const KorbState& st, int ivx) {
    return st.beams.joinedvoice[ivx] ? st.beams.saveddigit : voice_digit(ivx);
}

}  // namespace

std::string number_text(int v) {
    int width = v < 0 ? 2 : 1;
    for (long long rest = v < 0 ? -static_cast<long long>(v) : v; rest >= 10; rest /= 10) ++width;
    return kor::iw(v, width);
}

std::string beam_line(char letter, int k, char dir, char digit) {
    std::string text = "\\";
    text += letter;
    text.append(static_cast<std::size_t>(k > 0 ? k : 0), 'b');
    text += dir;
    text += digit;
    return text;
}

void append_beamed_note(std::string& text, KorbState& st, int iv, int ivx, int ip, char digit) {
    const NoteRecords& nr = st.notes;
    const int dur = nr.notedur[ivx][ip];
    std::string_view dot;
    // Xtuplet members carry no duration of their own and so no dot.
    if (dur > 0 && !power_of_two(dur)) {
        if (has(nr.ornword[ivx][ip], ornword::close_paren))
            dot = "m";
        else
            dot = has(nr.nflag2[ivx][ip], nflag2::double_dot) ? "pp" : "p";
    }
    text += "\\qb";
    text += dot;
    text += digit;
    const std::size_t pitch = text.size();
    append_pitch(text, nr.pitchlev[ivx][ip], middle_line_level(st, iv, ivx, ip), st.bar.octave, false);
    // A dot written "m" repeats the letter: "{c}" after a bare letter, else the
    // letter before the octave text's closing brace, as for unbeamed notes.
    if (dot == "m") {
        if (text.size() - pitch == 1) {
            const char letter = text[pitch];
            text += '{';
            text += letter;
            text += '}';
        } else {
            const char letter = text[text.size() - 2];
            text += letter;
        }
    }
}

std::string beamed_note_text(KorbState& st, int iv, int ivx, int ip, char digit) {
    std::string text;
    append_beamed_note(text, st, iv, ivx, ip, digit);
    return text;
}

std::string write_beam_first(KorbState& st, int iv, int ivx, int ib, int ip) {
    BeamTables& bt = st.beams;
    if (bt.bracketed[ivx]) return is_rest(st, ivx, ip) ? std::string() : bracketed_note(st, iv, ivx, ib, ip);
    if (has(st.notes.nflag3[ivx][ip], nflag3::joined_beam_start)) bt.joinedvoice[ivx] = true;
    const auto& m = bt.beammult[ivx];
    const char dir = bt.beamdir[ivx][ib];
    std::string text;
    const int next = next_sounding(st, ivx, ib, ip);
    for (int k = m[ip]; k >= m[next] + 1; --k) text += beam_line('r', k, dir, voice_digit(ivx));
    append_beamed_note(text, st, iv, ivx, ip, note_digit(st, ivx));
    return text;
}

std::string write_beam_middle(KorbState& st, int iv, int ivx, int ib, int ip) {
    const NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    std::string text;
    // An xtuplet that starts inside a longer beam gets its number here.
    if (ip > 1 && nr.notedur[ivx][ip] == 0 && nr.notedur[ivx][ip - 1] > 0)
        write_xtuplet_mark(st, iv, ivx, ib, ip, false, text);
    if (is_rest(st, ivx, ip)) return text + rest_text(st, iv, ivx, ip);
    if (bt.bracketed[ivx]) return text + bracketed_note(st, iv, ivx, ib, ip);

    const auto& mult = bt.beammult[ivx];
    const char dir = bt.beamdir[ivx][ib];
    const char digit = voice_digit(ivx);
    const int prev = previous_sounding(st, ivx, ib, ip);
    const int next = std::min(ip + 1, beam_notes);
    const int mi = mult[ip];
    // "][" restarts the beam: only one line reaches across it.
    const int mprev = has(nr.nflag2[ivx][prev], nflag2::beam_restart) ? 1 : mult[prev];
    int mnext = is_rest(st, ivx, next) ? mi : mult[next];
    if (has(nr.nflag2[ivx][ip], nflag2::beam_restart)) mnext = 1;
    if (mi > mprev || mnext < mi) {
        if (mnext < mi && mprev >= mnext) {
            for (int k = mi; k >= mnext + 1; --k) text += beam_line('t', k, dir, digit);
        } else if (mnext < mi) {
            for (int k = mnext + 1; k <= mi; ++k) text += beam_line('r', k, dir, digit);
            text += beam_line('n', mnext, dir, digit);
        } else {
            text += beam_line('n', mi, dir, digit);
        }
    }
    append_beamed_note(text, st, iv, ivx, ip, note_digit(st, ivx));
    return text;
}

std::string write_beam_end(KorbState& st, int iv, int ivx, int ib, int ip) {
    const NoteRecords& nr = st.notes;
    BeamTables& bt = st.beams;
    if (bt.joined) bt.joinedvoice[ivx] = true;
    bt.joined = false;
    // A beam of rests only: the beam start wrote them all.
    if (bt.beamstate == 5) {
        bt.beamstate = 0;
        bt.joinedvoice[ivx] = false;
        return std::string();
    }
    // The one note of an xtuplet's beam is written as a note of its own: no beam was started.
    if (bt.beamstate == 4) {
        bt.beamstate = 0;
        bt.joinedvoice[ivx] = false;
        write_single_note(st, iv, ivx, ip);
        return st.out.itemtext;
    }
    // A beam of one note that does not continue a "j" beam closes itself.
    const int first = bt.beamfirst[ivx][ib];
    if (first == ip && !has(nr.nflag3[ivx][first], nflag3::joined_beam_start)) bt.joinedvoice[ivx] = false;
    std::string text;
    if (bt.bracketed[ivx]) {
        text = is_rest(st, ivx, ip) ? rest_text(st, iv, ivx, ip) : bracketed_note(st, iv, ivx, ib, ip);
        bt.bracketed[ivx] = false;
        bt.joinedvoice[ivx] = false;
        return text;
    }
    char dir = bt.beamdir[ivx][ib];
    if (has(nr.nflag1[ivx][ip], nflag1::under_forced_beam) && bt.farside[ivx]) dir = invert_dir(dir);
    const auto& m = bt.beammult[ivx];
    const int prev = previous_sounding(st, ivx, ib, ip);
    for (int k = m[ip]; k >= m[prev] + 1; --k) text += beam_line('t', k, dir, voice_digit(ivx));
    if (has(nr.nflag3[ivx][ip], nflag3::joined_beam_end)) {
        bt.saveddigit = voice_digit(ivx);   // the next beam, starting with "j", continues this one
    } else if (bt.joinedvoice[ivx]) {
        text += beam_line('t', 1, invert_dir(dir), bt.saveddigit);
    } else {
        text += beam_line('t', 1, dir, voice_digit(ivx));
    }
    if (is_rest(st, ivx, ip)) text += rest_text(st, iv, ivx, ip);
    else append_beamed_note(text, st, iv, ivx, ip, note_digit(st, ivx));
    bt.joinedvoice[ivx] = false;
    return text;
}

}  // namespace korb
