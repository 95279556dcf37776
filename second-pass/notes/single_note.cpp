/*
 * Turns one unbeamed note or rest into musixtex text. The duration picks the macro: a note whose
 * duration is a power of two up to 128 is undotted, and other values pass through thresholds to a
 * dotted form. Rests branch off first and take their height from a position code; for notes the
 * middle line, stem and pitch text are worked out and then joined. A note of voice 1 under figures
 * may last of all enlarge the system's figure drop, which is never lowered here.
 */
#include "second-pass/notes/single_note.hpp"

#include "common/bits.hpp"
#include "common/fields.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

constexpr float stemheight = 6.0f;   // levels from a notehead to the end of its stem

// The d > 0 test matters, as zero would pass the bit test alone. 48 & 47 is 32, so 48 counts as
// dotted.
bool power_of_two(int d) { return d > 0 && (d & (d - 1)) == 0; }

// The macro of an undotted note, and whether the stem letter follows it.
const char* plain_name(int dur, bool& stemmed) {
    stemmed = true;
    switch (dur) {
        case 1: return "\\cccc";
        case 2: return "\\ccc";
        case 4: return "\\cc";
        case 8: return "\\c";
        case 16: return "\\q";
        case 32: return "\\h";
        default: stemmed = false; return dur == 64 ? "\\wh" : "\\zbreve";
    }
}

// The macro of a dotted note, and whether the stem letter follows it.
const char* dotted_name(int dur, bool& stemmed, bool& dottedshort) {
    stemmed = dur < 96;
    if (dur >= 96) return "\\wh";
    if (dur >= 48) return "\\h";
    if (dur >= 24) return "\\q";
    if (dur >= 12) return "\\c";
    // The flag is only raised, never reset: a true value passed in survives a longer note.
    dottedshort = true;
    return dur >= 6 ? "\\cc" : "\\ccc";
}

// A dot written "m" repeats the pitch letter: "{c}" after a bare letter,
// otherwise the letter inside the octave braces.
void append_repeated_letter(std::string& text, const std::string& p) {
    if (p.size() == 2 && p[0] == ' ') {
        text += '{';
        text += p[1];
        text += '}';
    } else if (p.size() >= 2) {
        text += p[p.size() - 2];
    } else {
        text += p;
    }
}

std::string short_rest(int dur) {
    // The limits leave room for dots: 12 shares \ds with 8 and becomes \dsp, 24 shares \qp with 16
    // and becomes \qpp.
    std::string name = dur >= 13 ? "\\qp" : dur >= 7 ? "\\ds" : dur >= 4 ? "\\qs" : dur >= 2 ? "\\hs" : "\\qqs";
    return power_of_two(dur) ? name : name + "p";
}

std::string long_rest(int dur) {
    std::string name = dur <= 48 ? "\\hpause" : dur <= 96 ? "\\pause" : "\\PAuse";
    return power_of_two(dur) ? name : name + "p";
}

// A long rest lifted by v internotes: half of that in the lift macro.
std::string lifted_rest(int dur, int v) {
    std::string name = dur == 32 ? "\\lifthpause" : dur == 48 ? "\\lifthpausep"
                     : dur == 64 ? "\\liftpause" : "\\liftpausep";
    // The division drops the fraction, so 5 lifts by 2. Anything but a single digit needs braces:
    // -4 gives {-2}, 24 gives {12}.
    int h = v / 2;
    if (h >= 0 && h <= 9) return name + kor::iw(h, 1);
    return name + "{" + kor::iw(h, h < -9 ? 3 : 2) + "}";
}

// Raises the current system's figure drop so the figures clear the note.
void raise_figdrop(KorbState& st, int ip, char stem, int lev) {
    float y = stem == 'u' ? static_cast<float>(lev) : static_cast<float>(lev) - stemheight;
    int m = middle_line_level(st, 1, 1, ip);
    // The cast truncates. With a lower stem and lev on the middle line, y - m is -6 and need is 6,
    // which replaces a drop of 4.
    int need = static_cast<int>(4.5f - (y - static_cast<float>(m) + 4.0f));
    auto& drops = st.score.figdrop;
    std::size_t at = static_cast<std::size_t>(st.score.isys + 1);
    if (drops.size() <= at) drops.resize(at + 1, 4);
    if (need > drops[at]) drops[at] = need;
}

}  // namespace

void append_note_macro(std::string& text, int dur, char stem, const std::string& pitch, bool dotm, bool doubledot,
                       bool& dottedshort) {
    const bool plain = power_of_two(dur) && dur <= 128;
    bool stemmed = false;
    const char* name = plain ? plain_name(dur, stemmed) : dotted_name(dur, stemmed, dottedshort);
    text += name;
    if (stemmed) text += stem;
    if (!plain) text += dotm ? "m" : doubledot ? "pp" : "p";
    text += pitch;
    if (plain && dur > 64) text += "\\sk";
    if (!plain && dotm) append_repeated_letter(text, pitch);
}

std::string rest_macro(int dur, int poscode, bool wholebar, bool blind) {
    if (blind) return "\\sk";
    // Reduces codes from -20 up to an offset between -20 and 79: 104 gives 4, 98 gives -2.
    int v = (poscode + 20) % 100 - 20;
    int d = wholebar ? 64 : dur;
    if (d <= 24) {
        std::string name = short_rest(d);
        if (v == 0) return name;
        int n = v > 0 ? v : -v;
        std::string lift = (v > 0 ? "\\raise" : "\\lower") + kor::iw(n, n < 10 ? 1 : 2) + "\\internote";
        // TeX's \raise and \lower act on one box, so a dotted sign is wrapped: duration 12 at
        // offset 2 gives \raise2\internote\hbox{\dsp}.
        return lift + (power_of_two(d) ? name : "\\hbox{" + name + "}");
    }
    return v == 0 ? long_rest(d) : lifted_rest(d, v);
}

void write_single_note(KorbState& st, int iv, int ivx, int ip) {
    const NoteRecords& n = st.notes;
    int dur = n.notedur[ivx][ip];
    int f2 = n.nflag2[ivx][ip];
    // For a rest pitchlev holds a position code, not a level, so this branch must come before stem
    // and pitch are worked out.
    if (has(n.nflag3[ivx][ip], nflag3::rest)) {
        st.out.itemtext =
            rest_macro(dur, n.pitchlev[ivx][ip], has(f2, nflag2::whole_bar_rest), has(f2, nflag2::blank_rest));
        return;
    }
    int mid = middle_line_level(st, iv, ivx, ip);
    char stem = stem_direction(st, iv, ivx, ip);
    int lev = n.pitchlev[ivx][ip];
    const std::string p = note_pitch(lev, mid, st.bar.octave);
    st.out.itemtext.clear();
    append_note_macro(st.out.itemtext, dur, stem, p, has(n.ornword[ivx][ip], ornword::close_paren),
                      has(f2, nflag2::double_dot), st.bar.dottedshort);
    if (st.score.figures && ivx == 1 && n.hasfig[ip] != 0) raise_figdrop(st, ip, stem, lev);
}

}  // namespace korb
