/*
 * Turns the packed words of a block copy into plain values and small structs that tell what a
 * note, bar line, chord note, tie or dynamic means for the sound. The functions look records up by
 * voice and note or by record index and keep no state, so they can be called in any order.
 * Accidentals of main, chord and grace notes all go through from_code and so get the same
 * semitones.
 */
#include "second-pass/midi/note_view.hpp"

#include "common/bits.hpp"

namespace korb::midi {

namespace {

using kor::get;
using kor::has;


// Semitones of an accidental code, doubled or not.
WrittenAccidental from_code(int code, bool doubled) {
    // No accidental is given = false, which differs from a natural: given = true with alter 0.
    if (code < 1 || code > 3) return {};
    const int step = code == 1 ? -1 : code == 2 ? 1 : 0;
    // Code 1 doubled gives -2, code 2 doubled +2; code 3, the natural, stays 0 either way.
    return {true, doubled ? 2 * step : step};
}

// Voices and notes count from 1. The bar-line queries ask this first, so an index out of range
// answers "no mark".
bool in_block(int voice, int note) { return voice >= 1 && voice <= maxvoices && note >= 1 && note <= maxnotes; }

}  // namespace

bool is_rest(const BlockCopy& nr, int voice, int note) {
    return has(nr.nflag3(voice, note), nflag3::rest);
}

WrittenAccidental accidental_of(const BlockCopy& nr, int voice, int note) {
    const int word = nr.accword(voice, note);
    return from_code(get(word, accword::accidental), has(word, accword::doubled));
}

bool has_fermata(const BlockCopy& nr, int voice, int note) {
    return has(nr.ornword(voice, note), ornword::fermata);
}

bool key_change_before(const BlockCopy& nr, int note) {
    return in_block(1, note) && has(nr.nflag1(1, note), nflag1::key_change);
}

BarMarks bar_marks_before(const BlockCopy& nr, int note) {
    if (!in_block(1, note)) return {};
    const int word = nr.nflag2(1, note);
    return {has(word, nflag2::left_repeat), has(word, nflag2::right_repeat),
            has(word, nflag2::volta_start), has(word, nflag2::volta_end)};
}

bool grace_group_after(const BlockCopy& nr, int voice, int note) {
    const int word = nr.nflag1(voice, note);
    return has(word, nflag1::grace_after_a) || has(word, nflag1::grace_after_w);
}

ChordTone chord_tone(const BlockCopy& nr, int k) {
    const int rec = nr.chordrec[k];
    ChordTone tone;
    tone.voice = get(rec, chordrec::voice);
    tone.note = get(rec, chordrec::main_note);
    tone.level = get(rec, chordrec::level);
    // Without the given bit the accidental keeps its default, none, whatever the code bits hold.
    if (has(rec, chordrec::accidental_given))
        tone.accidental = from_code(get(rec, chordrec::accidental), has(rec, chordrec::doubled));
    tone.fermata = has(nr.chordorn[k], ornword::fermata);
    return tone;
}

DynamicMark dynamic_mark(const BlockCopy& nr, int k) {
    const int rec = nr.dynrec[k];
    return {get(rec, dynrec::voice), get(rec, dynrec::note), get(rec, dynrec::code)};
}

WrittenAccidental grace_accidental(const BlockCopy& nr, int j) {
    const int code = nr.graceacc[j];
    // The remainder is the plain code and a value above graceacc_doubled means doubled:
    // graceacc_doubled + 1 is a double flat.
    return from_code(code % graceacc_doubled, code > graceacc_doubled);
}

bool tie_record(const BlockCopy& nr, int k, TieRecord& tie) {
    const int first = nr.slurrec1[k];
    // A slur returns before anything is written, so tie keeps what the caller had in it.
    if (get(first, slurrec1::identifier) != tie_id) return false;
    tie.staff = get(first, slurrec1::staff);
    // The record counts staff voices from 0, TieRecord from 1.
    tie.staffvoice = get(first, slurrec1::staff_voice) + 1;
    tie.note = get(first, slurrec1::note);
    tie.opens = has(first, slurrec1::opens);
    tie.level = get(nr.slurrec2[k], slurrec2::level);
    return true;
}

}  // namespace korb::midi
