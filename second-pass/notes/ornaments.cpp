/*
 * Turns the ornament bits of a note into macro calls, each at a level that clears the head, stem,
 * beam or slur. write_note_ornaments and chord_note_ornaments describe the note in an
 * OrnamentNote, and ornament_text runs one OrnamentWriter over its word. The writer takes the bits
 * from the highest down and clears them in the stored record, so a second pass finds nothing. For
 * chords it relies on the range prepare_chord left in st.bar, and for beamed notes on the levels
 * queued in st.beams.
 */
#include "second-pass/notes/ornaments.hpp"

#include <algorithm>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/notation/voice_staff.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// The ornament indices the writer treats apart (bits of ornword).
constexpr int open_paren = ornword::open_paren.pos;
constexpr int segno = ornword::segno.pos;
constexpr int trill = ornword::trill.pos;
constexpr int staccato = ornword::staccato.pos;
constexpr int tenuto = ornword::tenuto.pos;
constexpr int close_paren = ornword::close_paren.pos;
constexpr int fermata_below = ornword::fermata_below.pos;
constexpr int trill_plain = ornword::trill_plain.pos;
constexpr int sforzando = ornword::sforzando.pos;

// The ornament of bit k: its macro name (empty for none) and the level
// adjustment that sets the sign's own reference point.
struct Sign {
    std::string name;
    int adjust = 0;
};

Sign sign_of(int k, int dur, char ornside) {
    switch (k) {
        case 0: return {"\\lpn", 0};
        case 1: return {"\\mtr", 0};
        case 2: return {"\\shake", 0};
        case 3: return {"\\mordent", 0};
        case 5: return {"\\xtr", 0};
        case 6: return {"\\ptr", 0};
        case 8: return {"\\upz", -2};
        case 9: return {"\\uppz", -2};
        case 10: return {dur >= 48 ? "\\Fermataup" : "\\fermataup", -2};
        case 11: return {std::string("\\") + ornside + "pz", 0};
        case 12: return {std::string("\\") + ornside + "st", 0};
        case 13: return {"\\rpn", 0};
        case 14: return {dur >= 48 ? "\\Fermatadown" : "\\fermatadown", 0};
        case 16: return {"\\esharp", 2};
        case 17: return {"\\eflat", 1};
        case 18: return {"\\enat", 2};
        case 19: return {"\\usf", -2};
        case 20: return {"\\usfz", -2};
        default: return {};   // trills (7, 15) are built whole; the segno (4) is written elsewhere
    }
}

char turned(char side) { return side == 'u' ? 'l' : 'u'; }

// The highest ornament index among the marks that is set, -1 when none is.
int highest_bit(int word) {
    for (int k = ornword::marks.width - 1; k >= 0; --k)
        if (has(word, ornword::ornament(k))) return k;
    return -1;
}

// One call of the writer: the sides and levels it has decided so far.
class OrnamentWriter {
public:
    OrnamentWriter(KorbState& st, const OrnamentNote& n) : st_(st), n_(n) {
        // Whole notes and rests have no stem, so nothing is allowed for one.
        s_ = n.dur < 64 && !n.rest ? stemheight : 0.0f;
        if (n.inbeam) ornside_ = n.beamdir == 'u' ? 'l' : 'u';
        else ornside_ = n.stem == 'l' ? 'u' : 'l';
    }

    std::string run(int& word) {
        std::string text;
        // Each round must clear its bit, or highest_bit would return it again without end. That is
        // why the segno is cleared too, although it adds no text.
        for (int k = highest_bit(word); k >= 0; k = highest_bit(word)) {
            if (k != segno) text += one(word, k);
            clear(word, ornword::ornament(k));
        }
        return text;
    }

private:
    std::string one(int word, int k) {
        // Must come before sign_of: finding the level can turn ornside_, and the macro name
        // depends on that side.
        int level = level_for(word, k);
        Sign sign = sign_of(k, n_.dur, ornside_);
        int adjust = sign.adjust;
        if (has(word, ornword::shifted)) {
            // A user's shift replaces the slur clearance below; the two are not added together.
            int shift = shifted(k);
            if (k == sforzando && shift < -7) {
                sign.name = "\\lsf";
                // Far enough down, the sign changes to its lower form, whose level is six higher:
                // a shift of -10 ends as -4.
                shift += 6;
            }
            adjust += shift;
        } else if (n_.slurabove > 0 && k != open_paren && k != segno && k != staccato && k != tenuto &&
                   k != close_paren && k != fermata_below) {
            // Keep the sign clear of a slur over the note.
            int d = n_.slurabove - level;
            // Lifts the sign to three levels above the slur: slur 40 and level 42 give d = -2, so
            // 1 is added, making 43. Below -3 the sign is already clear. The sign's own adjustment
            // comes on top.
            if (d >= -3) adjust += d + 3;
        }
        bool trilled = k == trill || k == trill_plain;
        // A bit without a macro name writes nothing; trills have no name either but are built by
        // trill_text.
        if (!trilled && sign.name.empty()) return {};
        std::string p = note_pitch(level + adjust, n_.ncm, st_.bar.octave);
        if (trilled) return trill_text(st_, n_, k, p);
        return sign.name + p;
    }

    // Returns the level before the sign's own adjustment. It may also turn ornside_, which then
    // holds for the remaining ornaments of this note.
    int level_for(int word, int k) {
        const int L = n_.level;
        const int ncm = n_.ncm;
        const float Lf = static_cast<float>(L);
        if (has(word, ornword::level_from_beam)) return beam_level(k);
        if (k == fermata_below)
            return ornside_ == 'l' ? std::min(L, ncm - 3) : static_cast<int>(std::min(Lf - s_, ncm - 3.0f));
        if (k == open_paren || k == close_paren) return L;
        const int top = st_.bar.chordhigh, bot = st_.bar.chordlow;
        if (k == staccato || k == tenuto) {
            // Dots and tenutos stay at the head on a single note and on chord notes away from the
            // stem's end.
            if (!n_.chord) return L;
            if (L != top && ornside_ == 'l') return L;
            if (L != bot && ornside_ == 'u') return L;
            // The outermost note on the stem side puts its mark beyond the stem, at least three
            // levels from the middle line, and the side turns to match.
            if (L == top) {
                ornside_ = 'u';
                return static_cast<int>(std::max(Lf + s_, ncm + 3.0f));
            }
            ornside_ = 'l';
            return static_cast<int>(std::min(Lf - s_, ncm - 3.0f));
        }
        // Other signs on the lowest chord note go under the chord, past the stem if it points
        // down, and at least six levels below the middle line.
        if (n_.chord && L == bot) {
            if (ornside_ == 'l') return std::min(L - 3, ncm - 6);
            return std::min(L - kor::nearest(s_) - 3, ncm - 6);
        }
        if (ornside_ == 'l') return static_cast<int>(std::max(Lf + s_ + 2.0f, ncm + 5.0f));
        return std::max(L + 2, ncm + 5);
    }

    // A note in a beam: the beam writer fixed one level for all its ornaments.
    int beam_level(int k) {
        // One queued level serves all ornaments of the note, so the queue moves only once per
        // writer. The first ornament handled settles it.
        if (beamlevel_set_) return beamlevel_;
        BeamTables& bt = st_.beams;
        int ivx = n_.ivx;
        int& next = bt.ornlevk[ivx];
        if (ivx < 1 || ivx > beam_voices || next < 1 || next > bt.nornlevel[ivx])
            kor::plain_stop("No beam level left for the ornaments of a beamed note");
        // Entries are taken in sequence, so beamed notes must be written in the order the levels
        // were queued.
        int level = bt.ornlevel[ivx][next];
        if (k == staccato || k == tenuto) {
            level += ornside_ == 'u' ? 1 : -1;
            ornside_ = turned(ornside_);
        } else if (ornside_ == 'u') {
            level -= 2;
        }
        ++next;
        beamlevel_ = level;
        beamlevel_set_ = true;
        return level;
    }

    // The user's vertical shift of ornament k on this note, in levels.
    int shifted(int k) const {
        const NoteRecords& nr = st_.notes;
        // A rest is looked up by its position code, not by the level it is drawn at, or the key
        // would not match.
        int lev = n_.rest ? n_.restcode : n_.level;
        const int key = ornament_shift_key(n_.note, n_.ivx, lev, k);
        for (int j = 1; j <= nr.nornshift && j <= maxornshifts; ++j)
            if (get(nr.ornshiftrec[j], ornshiftrec::key) == key)
                return get(nr.ornshiftrec[j], ornshiftrec::vertical_shift) - 32;
        return 0;
    }

    KorbState& st_;
    // Only a reference, so the note must outlive the writer; ornament_text uses both within one
    // expression.
    const OrnamentNote& n_;
    float s_ = 0.0f;          // levels allowed for the stem
    char ornside_ = 'u';      // the notehead's side away from the stem
    bool beamlevel_set_ = false;
    int beamlevel_ = 0;
};

bool dotted(int dur) { return dur > 0 && (dur & (dur - 1)) != 0; }

// The marks the writer writes: all but the segno, which stands on its own line.
constexpr kor::Flags written_bits = kor::Flags(ornword::marks) - ornword::segno;

}  // namespace

int mark_level(const KorbState& st, int ivx, int ip, int ncm) {
    const NoteRecords& nr = st.notes;
    int lev = nr.pitchlev[ivx][ip];
    if (!has(nr.nflag3[ivx][ip], nflag3::rest)) return lev;
    // A rest's position code is 0, 2, -4 or 100 + n: n internotes off the middle line.
    return ncm + (lev + 20) % 100 - 20;
}

std::string ornament_text(KorbState& st, int& word, const OrnamentNote& n) {
    return OrnamentWriter(st, n).run(word);
}

std::string trill_text(const KorbState& st, const OrnamentNote& n, int bit, const std::string& p) {
    const NoteRecords& nr = st.notes;
    int found = 0;
    // Voice, note and chord record must all agree; chord record 0 stands for the main note, so
    // trills within one chord stay apart.
    for (int k = 1; k <= nr.ntrill && k <= maxtrills && found == 0; ++k)
        if (nr.trillvoice[k] == n.ivx && nr.trillnote[k] == n.note && nr.trillchord[k] == n.chordnote) found = k;
    if (found == 0) kor::plain_stop("Problem in dotrill.  Call Dr. Vell");
    float len = nr.trilllen[found];
    // A trill with practically no length gets just the letters, whichever of the two bits asked
    // for it.
    if (len < 0.01f) return "\\zcharnote" + p + "{\\it tr}";
    // The limits follow the rounding to one decimal: 0.97 prints as 1.0 and needs three columns.
    int w = len < 0.95f ? 2 : len < 9.95f ? 3 : 4;
    return std::string(bit == trill ? "\\Trille" : "\\trille") + p + "{" + kor::fw(len, w, 1) + "}";
}

void write_note_ornaments(KorbState& st, int ivx, int ip) {
    NoteRecords& nr = st.notes;
    int& word = nr.ornword[ivx][ip];
    int slurabove = st.slurs.upslurlevel;
    // Cleared before the early returns, so that a note without ornaments uses it up as well and it
    // cannot lift a sign on a later note.
    st.slurs.upslurlevel = 0;
    if (!has_any(word, written_bits)) return;
    int dur = nr.notedur[ivx][ip];
    // On a dotted note ornword::close_paren asks for the "m" dot, which the note writer reads.
    bool mdot = dotted(dur) && has(word, ornword::close_paren);
    if (mdot && !has_any(word, written_bits - ornword::close_paren)) return;
    // Hidden while the ornaments are written, or the writer would add a closing parenthesis; the
    // bit is set again afterwards.
    if (mdot) clear(word, ornword::close_paren);
    const int iv = staff_of_voice(st, ivx);
    OrnamentNote n;
    n.ivx = ivx;
    n.note = ip + st.grid.noteoffset[ivx];
    n.ncm = middle_line_level(st, iv, ivx, ip);
    n.level = mark_level(st, ivx, ip, n.ncm);
    n.rest = has(nr.nflag3[ivx][ip], nflag3::rest);
    n.restcode = nr.pitchlev[ivx][ip];
    n.dur = dur;
    n.inbeam = st.bar.inbeam[ivx];
    if (n.inbeam) n.beamdir = st.beams.beamdir[ivx][st.bar.curbeam[ivx]];
    else n.stem = stem_direction(st, iv, ivx, ip);
    n.chord = has(nr.nflag1[ivx][ip], nflag1::has_chord_notes);
    n.slurabove = slurabove;
    std::string text = ornament_text(st, word, n);
    if (mdot) set(word, ornword::close_paren);
    st.out.appendout(text);
}

std::string chord_note_ornaments(KorbState& st, int iv, int ivx, int ip, int k, int dur) {
    NoteRecords& nr = st.notes;
    // Only the chord note's own word counts here. Unlike on the main note, a close_paren bit on a
    // dotted chord note is written as a parenthesis.
    if (k < 1 || k > nr.nchord || k > maxchords || !has_any(nr.chordorn[k], written_bits)) return {};
    OrnamentNote n;
    n.ivx = ivx;
    n.note = ip + st.grid.noteoffset[ivx];
    n.level = get(nr.chordrec[k], chordrec::level);
    n.dur = dur;
    n.ncm = middle_line_level(st, iv, ivx, ip);
    n.inbeam = st.bar.inbeam[ivx];
    if (n.inbeam) n.beamdir = st.beams.beamdir[ivx][st.bar.curbeam[ivx]];
    else n.stem = stem_direction(st, iv, ivx, ip);
    n.chord = true;
    // Lets trill_text find the record of this chord note and not the main note's.
    n.chordnote = k;
    return ornament_text(st, nr.chordorn[k], n);
}

}  // namespace korb
