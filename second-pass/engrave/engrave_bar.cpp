#include "second-pass/engrave/engrave_bar.hpp"

#include <cmath>

#include "common/blanks.hpp"
#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/beams/beam_writers.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/engrave/grace_width.hpp"
#include "second-pass/engrave/spacing.hpp"
#include "second-pass/engrave/spacing_prescan.hpp"
#include "second-pass/engrave/trailing_factor.hpp"
#include "second-pass/engrave/xtuplet_scaling.hpp"
#include "second-pass/notation/accidental.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/notes/arpeggios.hpp"
#include "second-pass/notes/chord_notes.hpp"
#include "second-pass/notes/clef_change.hpp"
#include "second-pass/notes/dot_shift.hpp"
#include "second-pass/notes/dynamics.hpp"
#include "second-pass/notes/figures.hpp"
#include "second-pass/notes/ornaments.hpp"
#include "second-pass/notes/single_note.hpp"
#include "second-pass/notes/user_shifts.hpp"
#include "second-pass/slurs/grace_notes.hpp"
#include "second-pass/slurs/slur_pool.hpp"
#include "second-pass/slurs/slur_writer.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// A height written as one digit, or in braces when it needs more room.
std::string braced_number(int h) {
    if (h >= 0 && h <= 9) return kor::iw(h, 1);
    std::string text(1, '{');
    text += kor::iw(h, h < -9 ? 3 : 2);
    text += '}';
    return text;
}


class BarWriter {
public:
    BarWriter(KorbState& st, int ibar)
        : st_(st), n_(st.notes), g_(st.grid), b_(st.bar), out_(st.out), ibar_(ibar),
          newsystem_(st.score.isys != st.bar.lastsys) {
        b_.lastsys = st.score.isys;
    }

    void run() {
        start_bar();
        for (int s = 1; s <= g_.nseg; ++s) segment(s);
    }

private:
    int f1(int ivx, int ip) const { return n_.nflag1[ivx][ip]; }
    int f2(int ivx, int ip) const { return n_.nflag2[ivx][ip]; }
    int f3(int ivx, int ip) const { return n_.nflag3[ivx][ip]; }
    int first_ivx(int s) const { return g_.evvoice[g_.segfirst[s]]; }
    int first_ip(int s) const { return g_.evnote[g_.segfirst[s]]; }

    // A whole-bar rest is centred, unless it stands in the pickup bar.
    bool pickup_bar() const { return st_.score.firstblock && ibar_ == 1 && st_.score.pickuplen != 0; }
    bool fills_bar(int ivx, int ip) const {
        return has(f3(ivx, ip), nflag3::rest) && n_.notedur[ivx][ip] == st_.score.lenbar && !pickup_bar();
    }

    // A rest that fills the bar is drawn centred at the next bar line, unless it
    // is blind ("b") or asked to stay in place ("o").
    bool centred_rest(int ivx, int ip) const {
        return fills_bar(ivx, ip) && !has(f3(ivx, ip), nflag3::letter_o) && !has(f2(ivx, ip), nflag2::blank_rest);
    }

    void start_bar() {
        b_.centred.fill(false);
        b_.fermrest.fill(false);
        b_.curbeam.fill(1);
        b_.inbeam.fill(false);
        b_.beampending.fill(0);
        st_.beams.beamstate = 0;
        b_.clefgroup = false;
        if (ibar_ == 1) b_.dotptr.fill(0);
        b_.askptr.fill(0);
        b_.asxptr = 0;
        st_.space.asktime.clear();
        st_.space.barask.clear();
        st_.space.asx.clear();
        start_bar_spacing(st_);
        start_bar_figures(st_, ibar_);
    }

    void segment(int s) {
        b_.iseg = s;
        segno_line(s);
        clef_lines(s);
        out_.outline.assign(1, '\\');
        out_.outline += notegroup_name(g_.segmacro[s]);
        xtuplet_scaling(st_, s);
        prescan_segment(st_, s);
        if (s > 1 && first_ivx(s) == 1) midbar_lines(s);
        for (int iv = 1; iv <= st_.score.nv; ++iv)
            for (int kv = 1; kv <= n_.nvmx[iv] && kv <= 2; ++kv) voice_in_segment(s, iv, n_.ivmx[iv][kv]);
        out_.appendout("\\en");
        out_.flushout();
    }

    void segno_line(int s) {
        if (first_ivx(s) != 1 || !has(n_.ornword[1][first_ip(s)], ornword::segno)) return;
        std::string h = braced_number(n_.segnoht);
        std::string text = "\\znotes\\segnoo" + h + "9";
        for (int iv = 2; iv <= st_.score.nv; ++iv) text += "&\\segnoo" + h + "9";
        out_.line(text + "\\en");
    }

    void clef_lines(int s) {
        b_.clefgroup = false;
        if (!has(f2(first_ivx(s), first_ip(s)), nflag2::clef_time_mark)) return;
        for (int k = g_.segfirst[s]; k <= g_.seglast[s]; ++k) {
            int ivx = g_.evvoice[k], ip = g_.evnote[k];
            if (has(f2(ivx, ip), nflag2::clef_change))
                write_clef_change(st_, staff_of_voice(st_, ivx), get(f2(ivx, ip), nflag2::clef_code));
        }
        out_.line("\\kornewclefs");
        b_.clefgroup = true;
    }

    // Repeats, double bars and key changes inside the bar stand before the group.
    void midbar_lines(int s) {
        int ip = first_ip(s);
        int w2 = f2(1, ip);
        bool l = has(w2, nflag2::left_repeat), r = has(w2, nflag2::right_repeat), d = has(w2, nflag2::double_bar),
             fin = has(w2, nflag2::final_bar);
        ScoreState& sc = st_.score;
        if (l || r || d || fin) {
            out_.line("\\advance\\barno-1%");
            if (l && r && !d && !fin) {
                out_.line("\\leftrightrepeat");
                sc.sysfixed += 2.0f * sc.headwidth;
            } else if (l || r) {
                out_.line(l ? "\\leftrepeat" : "\\rightrepeat");
                sc.sysfixed += 1.32f * sc.headwidth;
            } else if (d) {
                out_.line("\\doublebar");
            } else {
                kor::error_stop("Unexpected mid-bar repeat command R*");
            }
            sc.sysnatural -= sc.afterruleskip;
        }
        if (has(f1(1, ip), nflag1::key_change)) {
            int key = st_.cmds.newkey;
            out_.line("\\generalsignature{" + std::string(key < 0 ? "-" : "") + kor::iw(key < 0 ? -key : key, 1) + "}%");
            out_.line("\\zchangecontext\\addspace{-.5\\afterruleskip}%");
        }
    }

    void texts_at_top_staff() {
        BlockCommands& c = st_.cmds;
        if (c.headerpending) {
            int h = c.headersize;
            if (newsystem_ && st_.score.isys > 1) h = st_.score.raisebase + st_.score.raiseextra + 15;
            h += c.headeroffset;
            out_.appendout("\\zcharnote{" + kor::iw(h, 2) + "}{\\bigfont\\kern-30pt " + kor::trimmed(c.headertext) + "}");
            c.headerpending = false;
        }
        // The second header line, given with "l", is the tempo text.
        if (c.hasheadline2) {
            out_.appendout("\\zcharnote{-6}{\\tempo\\kern-10pt " + kor::trimmed(c.headline2) + "}");
            c.hasheadline2 = false;
        }
    }

    void voice_in_segment(int s, int iv, int ivx) {
        // Figures of the bar are written in voice 1 (figure writer).
        if (ivx > 1) out_.appendout(ivx <= st_.score.nv ? staff_separator(st_, iv - 1) : "\\nextvoice");
        if (ivx == st_.score.nv) texts_at_top_staff();
        note_spacing(ivx);
        if (skips_into_xtuplet(st_, ivx)) out_.appendout("\\sk");
        int vtime = g_.segstart[s];
        bool first = true;
        for (int k = g_.segfirst[s]; k <= g_.seglast[s]; ++k) {
            if (g_.evvoice[k] != ivx) continue;
            note(s, k, iv, ivx, first, vtime);
            first = false;
        }
        figures_before(st_, ivx, vtime, g_.evtime[g_.seglast[s]] + g_.segstep[s], g_.segstep[s]);
        if (s == g_.nseg) trailing_factor(st_, iv, ivx);
    }

    // The beam writer's pending state belongs to the voice whose beam left
    // it: another voice's notes in between neither see nor change it.
    void note(int s, int k, int iv, int ivx, bool first, int& vtime) {
        st_.beams.beamstate = b_.beampending[ivx];
        note_steps(s, k, iv, ivx, first, vtime);
        b_.beampending[ivx] = st_.beams.beamstate;
        st_.beams.beamstate = 0;
    }

    // Steps for one note, in their fixed order.
    void note_steps(int s, int k, int iv, int ivx, bool first, int& vtime) {
        int ip = g_.evnote[k];
        int mid = middle_line_level(st_, iv, ivx, ip);
        if (first) b_.octave = octave_reset(mid);
        figures_before(st_, ivx, vtime, vtime, g_.segstep[s]);
        while (g_.evtime[k] > vtime && g_.segstep[s] > 0) {
            out_.appendout("\\sk");
            vtime += g_.segstep[s];
        }
        if (has(f3(ivx, ip), nflag3::user_shift_once) || has(f3(ivx, ip), nflag3::user_shift_starts))
            write_user_shift(st_, ivx, true);
        write_bar_skips(s, ivx, vtime);
        write_voice_skip(ivx, ip);
        figures_at(st_, ivx, vtime);
        clef_at_note(iv, ivx, ip);
        literal_tex(ivx, ip);
        if (has(n_.ornword[ivx][ip], ornword::arpeggio))
            write_arpeggio(st_, g_.evtime[k], iv, n_.pitchlev[ivx][ip], mid);
        bool started = beam_start(iv, ivx, ip);
        if (has(f1(ivx, ip), nflag1::has_chord_notes)) prepare_chord(st_, ivx, ip);
        st_.slurs.upslurlevel = 0;
        if (has(f2(ivx, ip), nflag2::slur_or_tie)) write_slurs(st_, slur_note(iv, ivx, ip, mid));
        if (graces_in_front(ivx, ip)) graces_before_note(st_, ivx, ip, mid, stem_up(iv, ivx, ip));
        if (has(n_.ornword[ivx][ip], ornword::grace_slur)) slur_to_grace(iv, ivx, ip, mid);
        if (has(f3(ivx, ip), nflag3::dynamic)) write_dynamic(st_, iv, ivx, ip);
        if (has(f1(ivx, ip), nflag1::has_chord_notes)) write_chord_notes(st_, iv, ivx, ip, chord_duration(ivx, ip));
        ornaments(ivx, ip);
        accidental(ivx, ip, mid);
        write_dot_shifts(st_, iv, ivx, ip);
        if (!the_note(iv, ivx, ip, started)) {
            vtime += st_.score.lenbar;
            return;
        }
        if (has(f3(ivx, ip), nflag3::user_shift_once) || has(f3(ivx, ip), nflag3::user_shift_ends))
            write_user_shift(st_, ivx, false);
        if (ip == g_.nlast[ivx] && has_any(f1(ivx, ip), nflag1::grace_after))
            after_grace_fit(st_, ivx, ip, k, s);
        grace_after_note(st_, ivx, ip, mid);
        // The notes of an xtuplet that opens the segment all stand at its start.
        if (!(xtuplet_start(ivx) && n_.notedur[ivx][ip] <= 0)) vtime += g_.segstep[s];
    }

    // A group of kind "W" after the note before, or one of the note's own.
    bool graces_in_front(int ivx, int ip) const {
        return has(f2(ivx, ip), nflag2::grace_before) || (ip > 1 && has(f1(ivx, ip - 1), nflag1::grace_after_w));
    }

    // The voice begins the segment with an xtuplet (the start mode of the spacing).
    bool xtuplet_start(int ivx) const { return st_.space.startmode && st_.space.xtvoice[ivx]; }

    // The value the chord heads are drawn for: inside an xtuplet that opens the
    // segment a quarter (a half for a negative duration word), since the last
    // note there carries the whole group's duration.
    int chord_duration(int ivx, int ip) const {
        int dur = n_.notedur[ivx][ip];
        if (!xtuplet_start(ivx)) return dur;
        return dur < 0 ? 32 : 16;
    }

    // The note as the slur writer sees it: in a beam, the beam's stems decide.
    SlurNote slur_note(int iv, int ivx, int ip, int mid) const {
        SlurNote sn{iv, ivx, ip, mid, b_.inbeam[ivx], false};
        if (sn.inbeam) sn.beamup = st_.beams.beamdir[ivx][b_.curbeam[ivx]] == 'u';
        return sn;
    }

    // With xtuplet scaling over several segments, the end of the xtuplet's
    // beam is followed by a step back over its notes.
    void xtuplet_back_off(int ivx) {
        const SpacingState& sp = st_.space;
        if (sp.xtscale <= 1 || !sp.xtvoice[ivx]) return;
        out_.appendout(out_.itemtext);
        const int n = sp.xtn[ivx];
        out_.itemtext = "\\off{-" + kor::iw(n, n > 9 ? 2 : 1) + "\\noteskip}";
    }

    // A voice whose notes are stretched or squeezed for an xtuplet.
    void note_spacing(int ivx) {
        float f = st_.space.notefac[static_cast<std::size_t>(ivx)];
        if (std::fabs(f - 1.0f) <= 0.005f) return;
        std::string text = "\\multnoteskip{";
        if (f < 0.995f) text += '0';
        text += f < 0.995f ? kor::fw(f, 3, 2) : kor::fw(f, 4, 2);
        text += '}';
        out_.appendout(text);
    }

    // Every voice places every "\ask" of the bar up to its time, so that the
    // same skip stands in every staff.
    void write_bar_skips(int s, int ivx, int vtime) {
        SpacingState& sp = st_.space;
        int& next = b_.askptr[ivx];
        while (next < static_cast<int>(sp.asktime.size()) && sp.asktime[next] <= vtime) {
            if (sp.asktime[next] >= g_.segstart[s]) {
                out_.appendout("\\ask     ");
                SpacePair value = sp.barask[next];
                if (value.width <= 0.0f) value.natural = -value.natural;
                sp.sysask.push_back(value);
            }
            ++next;
        }
    }

    // The "\asx" of this note, when the bar recorded one for it.
    void write_voice_skip(int ivx, int ip) {
        SpacingState& sp = st_.space;
        if (b_.asxptr >= static_cast<int>(sp.asx.size())) return;
        const SpacingState::AsxEntry& e = sp.asx[b_.asxptr];
        if (e.note != ip || e.voice != ivx) return;
        out_.appendout("\\asx     ");
        sp.sysasx.push_back({e.width, e.natural});
        ++b_.asxptr;
    }

    void clef_at_note(int iv, int ivx, int ip) {
        if (!b_.clefgroup || !has(f2(ivx, ip), nflag2::clef_change)) return;
        float off = b_.clefoffset[iv];
        if (off > 0.0f) out_.appendout("\\off{-" + clef_offset_points(off) + "pt}");
        out_.appendout(clef_macro(get(f2(ivx, ip), nflag2::clef_code)));
        if (off > 0.0f) out_.appendout("\\off{" + clef_offset_points(off) + "pt}");
    }

    // Every string of the note, in the order read: several may stand before one note.
    void literal_tex(int ivx, int ip) {
        if (!has(f2(ivx, ip), nflag2::literal_tex)) return;
        int note = ip + g_.noteoffset[ivx];
        bool found = false;
        for (int j = 1; j <= n_.nlit; ++j) {
            if (n_.litvoice[j] != ivx || n_.litnote[j] != note) continue;
            found = true;
            write_literal(n_.littext[j].substr(0, static_cast<std::size_t>(n_.litlen[j])));
        }
        if (!found) kor::plain_stop("Problem finding index for literal string");
    }

    void write_literal(const std::string& text) {
        if (text.size() < 71) {
            out_.appendout(text);
            return;
        }
        out_.line(out_.outline + "%");
        out_.line(text + "%");
        out_.outline.clear();
    }

    // Wraps a note-level text in the chord main note's left or right shift.
    void append_shifted(int ivx, int ip, const std::string& text) {
        bool left = has(f1(ivx, ip), nflag1::chord_main_left), right = has(f1(ivx, ip), nflag1::chord_main_right);
        if (left) out_.appendout("\\loff{");
        else if (right) out_.appendout("\\roff{");
        if (!text.empty()) out_.appendout(text);
        if (left || right) out_.appendout("}");
    }

    // A beam that starts with "j" continues the one that ended with "j":
    // it gets no beam-start macro, but its notes are beamed all the same.
    bool beam_start(int iv, int ivx, int ip) {
        BeamTables& bt = st_.beams;
        int cb = b_.curbeam[ivx];
        if (bt.nbeams[ivx] < cb || bt.beamfirst[ivx][cb] != ip) return false;
        if (!has(f3(ivx, ip), nflag3::joined_beam_start)) {
            out_.itemtext = write_beam_start(st_, iv, ivx, cb);
            append_shifted(ivx, ip, out_.itemtext);
        }
        if (bt.beamstate != 0) return false;
        b_.inbeam[ivx] = true;
        return true;
    }

    bool stem_up(int iv, int ivx, int ip) const {
        if (b_.inbeam[ivx]) return st_.beams.beamdir[ivx][b_.curbeam[ivx]] == 'u';
        return stem_direction(st_, iv, ivx, ip) == 'u';
    }

    // A slur from this note to the grace group after it takes the highest free
    // TeX slur number.
    void slur_to_grace(int iv, int ivx, int ip, int mid) {
        SlurState& sl = st_.slurs;
        // With all nine numbers open this is a tenth slur, as for any other slur.
        if ((sl.slurmask & allslurs) == allslurs) kor::plain_stop("You defined the tenth slur, one too many!");
        int num = highest_free_slur(sl.slurmask);
        char dir = stem_up(iv, ivx, ip) ? 'd' : 'u';
        out_.appendout("\\islur" + std::string(1, dir) + kor::iw(num, 1) +
                       pitch_text(n_.pitchlev[ivx][ip], mid, b_.octave));
        set(n_.nflag1[ivx][ip], nflag1::grace_slur_number, num);
        if (has(f1(ivx, ip), nflag1::grace_after_w)) set(sl.slurmask, slur_number_in_use(num));
    }

    // A fermata on a centred whole-bar rest goes with the rest at the bar line;
    // the rest's other ornaments are written here.
    void ornaments(int ivx, int ip) {
        constexpr kor::Flags fermatas = kor::Flags(ornword::fermata) | ornword::fermata_below;
        int& w = n_.ornword[ivx][ip];
        const int held = centred_rest(ivx, ip) ? only(w, fermatas) : 0;
        if (held != 0) b_.fermrest[ivx] = true;
        w &= ~held;
        write_note_ornaments(st_, ivx, ip);
        w |= held;
    }

    void accidental(int ivx, int ip, int mid) {
        int acc = n_.accword[ivx][ip];
        if (get(acc, accword::accidental) == 0) return;
        int x = get(acc, accword::horizontal_shift) - 64;
        std::string text =
            accidental_text(x, get(acc, accword::vertical_shift), has(f1(ivx, ip), nflag1::chord_main_left),
                            get(acc, accword::code), n_.pitchlev[ivx][ip], mid, b_.octave);
        out_.appendout(text);
    }

    // The note itself. Returns false for a centred whole-bar rest, which ends
    // the note's steps.
    bool the_note(int iv, int ivx, int ip, bool started) {
        BeamTables& bt = st_.beams;
        int cb = b_.curbeam[ivx];
        bool beamed = bt.nbeams[ivx] >= cb;
        out_.itemtext.clear();
        if (started && bt.beamlast[ivx][cb] > bt.beamfirst[ivx][cb]) {
            out_.itemtext = write_beam_first(st_, iv, ivx, cb, ip);
        } else if (beamed && ip == bt.beamlast[ivx][cb]) {
            if (started) bt.joined = true;
            out_.itemtext = write_beam_end(st_, iv, ivx, cb, ip);
            xtuplet_back_off(ivx);
            b_.curbeam[ivx] = cb + 1;
            b_.inbeam[ivx] = false;
        } else if (b_.inbeam[ivx]) {
            out_.itemtext = write_beam_middle(st_, iv, ivx, cb, ip);
        } else if (centred_rest(ivx, ip)) {
            write_single_note(st_, iv, ivx, ip);
            b_.restbuf[ivx] = out_.itemtext;
            b_.centred[ivx] = true;
            out_.itemtext.clear();
            return false;
        } else if (bt.beamstate == 0) {
            write_single_note(st_, iv, ivx, ip);
        }
        append_shifted(ivx, ip, out_.itemtext);
        return true;
    }

    KorbState& st_;
    NoteRecords& n_;
    BarGrid& g_;
    BarState& b_;
    OutputText& out_;
    int ibar_;
    bool newsystem_;
};

}  // namespace

std::string staff_separator(const KorbState& st, int iv) {
    char sep = iv >= 1 && iv < static_cast<int>(st.score.staffsep.size()) ? st.score.staffsep[iv] : 0;
    if (sep == '|' || sep == '&') return std::string(1, sep);
    int last = 0;
    for (int k = 1; k <= st.score.noinst && k < static_cast<int>(st.score.nstaves.size()); ++k) {
        last += st.score.nstaves[k];
        if (iv < last) return "|";
        if (iv == last) return "&";
    }
    return "&";
}

void engrave_bar(KorbState& st, int ibar, bool lastbar) {
    BarWriter(st, ibar).run();
    end_of_bar(st, ibar, lastbar);
}

}  // namespace korb
