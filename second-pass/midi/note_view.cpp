#include "second-pass/midi/note_view.hpp"

#include "common/bits.hpp"

namespace korb::midi {

namespace {

// A field of a packed word: `width` bits from bit `shift` on.
struct Field {
    int shift;
    int width;
};

int get(int word, Field f) { return kor::getbits(word, f.width, f.shift); }

// nflag1
constexpr int key_change_bit = 28;       // "K" before this note
constexpr int grace_a_follows_bit = 29;  // a grace group "A" follows the note
constexpr int grace_w_follows_bit = 31;  // a grace group "W" follows the note
// nflag2
constexpr int left_repeat_bit = 5;
constexpr int right_repeat_bit = 6;
constexpr int volta_start_bit = 7;
constexpr int volta_end_bit = 9;
// nflag3
constexpr int rest_bit = 0;
// accword
constexpr Field accidental_code{0, 2};   // 1 flat, 2 sharp, 3 natural
constexpr int doubled_bit = 2;
// ornword: bit k is ornament index k; the fermata is "f"
constexpr int fermata_bit = 10;
// chordrec
constexpr Field chord_main_note{0, 8};
constexpr Field chord_voice{8, 4};
constexpr Field chord_level{12, 7};
constexpr int chord_accidental_bit = 19;
constexpr Field chord_accidental_code{20, 2};
constexpr int chord_doubled_bit = 22;
// dynrec
constexpr Field dynamic_voice{0, 4};
constexpr Field dynamic_note{4, 8};
constexpr Field dynamic_code{12, 4};
// slurrec1 and slurrec2
constexpr Field slur_staff{0, 3};
constexpr Field slur_note{3, 8};
constexpr int slur_opens_bit = 11;
constexpr int slur_second_voice_bit = 12;
constexpr Field slur_id{19, 7};
constexpr Field slur_level{19, 7};
// graceacc is a plain code: 1 f, 2 s, 3 n, + 4 doubled
constexpr int grace_doubled = 4;

// Semitones of an accidental code, doubled or not.
WrittenAccidental from_code(int code, bool doubled) {
    if (code < 1 || code > 3) return {};
    const int step = code == 1 ? -1 : code == 2 ? 1 : 0;
    return {true, doubled ? 2 * step : step};
}

bool in_block(int voice, int note) { return voice >= 1 && voice <= maxvoices && note >= 1 && note <= maxnotes; }

}  // namespace

bool is_rest(const NoteRecords& nr, int voice, int note) {
    return kor::btest(nr.nflag3[voice][note], rest_bit);
}

WrittenAccidental accidental_of(const NoteRecords& nr, int voice, int note) {
    const int word = nr.accword[voice][note];
    return from_code(get(word, accidental_code), kor::btest(word, doubled_bit));
}

bool has_fermata(const NoteRecords& nr, int voice, int note) {
    return kor::btest(nr.ornword[voice][note], fermata_bit);
}

bool key_change_before(const NoteRecords& nr, int note) {
    return in_block(1, note) && kor::btest(nr.nflag1[1][note], key_change_bit);
}

BarMarks bar_marks_before(const NoteRecords& nr, int note) {
    if (!in_block(1, note)) return {};
    const int word = nr.nflag2[1][note];
    return {kor::btest(word, left_repeat_bit), kor::btest(word, right_repeat_bit),
            kor::btest(word, volta_start_bit), kor::btest(word, volta_end_bit)};
}

bool grace_group_after(const NoteRecords& nr, int voice, int note) {
    const int word = nr.nflag1[voice][note];
    return kor::btest(word, grace_a_follows_bit) || kor::btest(word, grace_w_follows_bit);
}

ChordTone chord_tone(const NoteRecords& nr, int k) {
    const int rec = nr.chordrec[k];
    ChordTone tone;
    tone.voice = get(rec, chord_voice);
    tone.note = get(rec, chord_main_note);
    tone.level = get(rec, chord_level);
    if (kor::btest(rec, chord_accidental_bit))
        tone.accidental = from_code(get(rec, chord_accidental_code), kor::btest(rec, chord_doubled_bit));
    tone.fermata = kor::btest(nr.chordorn[k], fermata_bit);
    return tone;
}

DynamicMark dynamic_mark(const NoteRecords& nr, int k) {
    const int rec = nr.dynrec[k];
    return {get(rec, dynamic_voice), get(rec, dynamic_note), get(rec, dynamic_code)};
}

WrittenAccidental grace_accidental(const NoteRecords& nr, int j) {
    const int code = nr.graceacc[j];
    return from_code(code % grace_doubled, code > grace_doubled);
}

bool tie_record(const SlurState& slurs, int k, TieRecord& tie) {
    const int first = slurs.slurrec1[k];
    if (get(first, slur_id) != tie_id) return false;
    tie.staff = get(first, slur_staff);
    tie.staffvoice = kor::btest(first, slur_second_voice_bit) ? 2 : 1;
    tie.note = get(first, slur_note);
    tie.opens = kor::btest(first, slur_opens_bit);
    tie.level = get(slurs.slurrec2[k], slur_level);
    return true;
}

}  // namespace korb::midi
