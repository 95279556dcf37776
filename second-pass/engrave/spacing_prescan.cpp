#include "second-pass/engrave/spacing_prescan.hpp"

#include <algorithm>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/engrave/engrave_bar.hpp"
#include "second-pass/engrave/grace_width.hpp"
#include "second-pass/engrave/spacing.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/notation/stem_direction.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

using kor::btest;
using kor::getbits;

namespace {

bool power_of_two(int d) { return d > 0 && (d & (d - 1)) == 0; }

// Why a note may need room in front of it.
struct Reasons {
    bool ownacc = false;     // the note's own accidental
    bool hasacc = false;     // it, or an accidental on one of its chord notes
    bool hasarp = false;     // an arpeggio on the note or a chord note
    bool grace = false;      // grace notes stand in front of the note
    int graceowner = 0;      // the note the group belongs to (this one or the one before)
    bool gracelast = false;  // the owner's last group: the one after the note before
    bool clef = false;
    bool flag = false;       // the note before has an upward flag
    bool dotted = false;     // the note before is dotted
    bool rightchord = false; // the note before has a chord note shifted right
    bool atsegstart = false; // first in its segment, not inside an xtuplet
    int chordshift = 0;      // largest leftward accidental shift of the chord notes, twentieths
};

class Prescan {
public:
    Prescan(KorbState& st, int s) : st_(st), n_(st.notes), g_(st.grid), sc_(st.score), s_(s) {}

    void run() {
        for (int k = g_.segfirst[s_]; k <= g_.seglast[s_]; ++k) event(k);
    }

private:
    int dur(int ivx, int ip) const { return ip >= 1 ? n_.notedur[ivx][ip] : 0; }
    int blocknote(int ivx, int ip) const { return ip + g_.noteoffset[ivx]; }

    // Accidentals and arpeggios on the chord notes of note ip.
    void chord_reasons(int ivx, int ip, Reasons& r) const {
        const int note = blocknote(ivx, ip);
        bool seen = false;
        for (int j = 1; j <= std::min(n_.nchord, maxchords); ++j) {
            const int rec = n_.chordrec[j];
            const bool mine = get(rec, chordrec::main_note) == note && get(rec, chordrec::voice) == ivx;
            if (!mine) {
                if (seen) break;
                continue;
            }
            seen = true;
            if (has(rec, chordrec::arpeggio)) r.hasarp = true;
            if (!has(rec, chordrec::accidental_given)) continue;
            r.hasacc = true;
            int sh = get(n_.chordshift[j], chordshift::acc_horizontal_shift);
            if (has(rec, chordrec::left)) sh = sh == 0 ? 44 : sh - 20;
            if (sh > 0 && sh < 64) r.chordshift = std::max(r.chordshift, 64 - sh);
        }
    }


    // A note with a group after it has one in front too when two groups
    // belong to it: the front one was read first.
    bool has_front_group(int ivx, int ip) const {
        const int note = blocknote(ivx, ip);
        const int first = find_grace_group(st_, ivx, note);
        return first != 0 && first != find_last_grace_group(st_, ivx, note);
    }

    bool in_a_beam(int ivx, int ip) const {
        const BeamTables& bt = st_.beams;
        for (int b = 1; b <= std::min(bt.nbeams[ivx], beams_per_bar); ++b)
            if (bt.beamfirst[ivx][b] <= ip && ip <= bt.beamlast[ivx][b]) return true;
        return false;
    }

    // Step 2; false when the note needs nothing more than its column, or when
    // the note before outlasts the column and leaves room enough.
    bool collect(int k, int iv, int ivx, int ip, Reasons& r) {
        const int acc = n_.accword[ivx][ip], f1 = n_.nflag1[ivx][ip], f2 = n_.nflag2[ivx][ip];
        const int f3 = n_.nflag3[ivx][ip], orn = n_.ornword[ivx][ip];
        const int t = g_.evtime[k];
        r.ownacc = get(acc, accword::accidental) != 0;
        r.hasacc = r.ownacc || has(orn, ornword::open_paren);
        r.hasarp = has(orn, ornword::arpeggio);
        if (has(f1, nflag1::has_chord_notes)) chord_reasons(ivx, ip, r);
        if (ivx == 1 && (has(f2, nflag2::left_repeat) || has(f2, nflag2::right_repeat))) reptime_ = t;
        if (ivx == 1 && has(f1, nflag1::key_change)) keytime_ = t;
        const bool before =
            has(f2, nflag2::grace_before) && (!has_any(f1, nflag1::grace_after) || has_front_group(ivx, ip));
        const bool afterprev = ip > 1 && has_any(n_.nflag1[ivx][ip - 1], nflag1::grace_after);
        r.grace = before || afterprev;
        r.graceowner = before ? ip : ip - 1;
        r.gracelast = !before;
        if (ip > 1) r.atsegstart = t == g_.segstart[s_] && dur(ivx, ip - 1) != 0;
        if (ip > 1 && !r.grace) {
            const int step = r.atsegstart && s_ > 1 ? g_.segstep[s_ - 1] : g_.segstep[s_];
            if (dur(ivx, ip - 1) > step) {
                if (r.hasacc && st_.cmds.accsize < 100000.0f) set(n_.accword[ivx][ip], accword::big);
                user_spaces(t, ivx, ip);
                return false;
            }
        }
        r.clef = st_.bar.clefgroup && has(f2, nflag2::clef_change);
        if (ip > 1) {
            const int prev = dur(ivx, ip - 1);
            r.flag = prev >= 1 && prev <= 15 && !has(n_.nflag3[ivx][ip - 1], nflag3::rest) &&
                     stem_direction(st_, iv, ivx, ip - 1) == 'u' && !in_a_beam(ivx, ip - 1);
            r.dotted = !st_.space.xtvoice[ivx] && !power_of_two(prev) && (ip == 2 || dur(ivx, ip - 2) > 0);
            r.rightchord = has(n_.nflag3[ivx][ip - 1], nflag3::chord_has_right);
        }
        return r.hasacc || r.grace || r.clef || r.flag || r.rightchord || r.dotted ||
               has(orn, ornword::user_space_before) || has(f3, nflag3::note_user_space) || r.hasarp ||
               has(f3, nflag3::chord_has_left);
    }

    // Step 3: the points the note needs in front of it.
    float needed(int t, int iv, int ivx, int ip, const Reasons& r, float& gracegap) {
        const float hw = sc_.headwidth;
        float w = hw;
        gracegap = 0.0f;
        if (r.grace) {
            const int owner = blocknote(ivx, r.graceowner);
            const int g = r.gracelast ? find_last_grace_group(st_, ivx, owner) : find_grace_group(st_, ivx, owner);
            if (g == 0) kor::plain_stop("Problem finding grace index in makeabar");
            group_ = g;
            float& width = grace_width(g);
            width = grace_group_units(st_, g, 2) * hw;
            gracegap = width + 0.2f * hw;
            if (r.hasacc) width += 0.7f * hw;
            if (n_.graceacc[std::clamp(n_.gracefirst[g], 1, maxgracenotes)] > 0) gracegap += 0.5f * hw;
            w += gracegap;
        }
        if (r.clef) {
            w += 2.0f * hw;
            float& off = st_.bar.clefoffset[iv];
            off = 0.0f;
            if (r.hasacc) off += 0.7f * hw;
            if (r.grace) off += gracegap;
        }
        if (r.rightchord) w += 1.0f * hw;
        else if (r.flag) w += 0.7f * hw;
        else if (r.dotted) w += 0.7f * hw;
        if (t == reptime_) w += 0.17f * hw;
        if (r.hasarp) w += 1.7f * hw;
        if (has(n_.nflag3[ivx][ip], nflag3::chord_has_left)) w += hw;
        w += 0.3f * hw;
        return w;
    }

    // Step 4: the natural space in front of the note.
    float available(int k, int ivx, int ip, const Reasons& r, bool& useasx, bool& atbarstart) {
        const SpacingState& sp = st_.space;
        const int t = g_.evtime[k];
        float a = 0.0f;
        useasx = false;
        atbarstart = false;
        if (sp.xtscale == 0 || r.atsegstart || ip == 1) {
            atbarstart = ip == 1 || t == reptime_ || t == keytime_;
            if (atbarstart) {
                a = t == keytime_ ? 0.0f : sc_.afterruleskip;
            } else if (r.atsegstart && s_ > 1) {
                a = column_width(sc_, static_cast<float>(g_.segstep[s_ - 1]));
                if (sp.prevxt) a *= sp.prevfac[ivx];
            } else {
                a = column_width(sc_, static_cast<float>(g_.segstep[s_]));
            }
        } else if (sp.startmode) {
            if (sp.xtvoice[ivx] && sp.xtn[ivx] > 0) {
                a = sp.xtnat / static_cast<float>(sp.xtn[ivx]);
                useasx = true;
            } else {
                a = 100.0f;
            }
        }
        if (r.grace && (ip <= 2 || dur(ivx, ip - 2) > 0) && t != keytime_)
            a = space_before_note(st_, ip, ivx, k, s_, reptime_);
        return a;
    }

    // Step 5: how far the accidental stands out to the left, in twentieths.
    int accidental_shift(int ivx, int ip, const Reasons& r) {
        if (!r.hasacc) return 0;
        int sh = get(n_.accword[ivx][ip], accword::horizontal_shift);
        // A note shifted left moves its accidental a notehead further out; with
        // no shift of its own that is one notehead, as on a chord note.
        if (has(n_.nflag1[ivx][ip], nflag1::chord_main_left)) sh = sh == 0 ? 44 : sh - 20;
        if (sh != 0) sh = std::max(0, 64 - sh);
        sh = std::max(sh, r.chordshift);
        if (r.grace && sh != 0) grace_width(group_) += sc_.headwidth * static_cast<float>(sh) * 0.05f;
        return sh;
    }

    float shift_terms(int ivx, int ip, int sh) const {
        if (sh <= 0) return 0.0f;
        float x = 0.0f;
        if (has(n_.nflag3[ivx][ip], nflag3::chord_has_left)) x -= sc_.headwidth;
        return x + sc_.headwidth * static_cast<float>(sh) * 0.05f;
    }

    void event(int k) {
        const int ivx = g_.evvoice[k], ip = g_.evnote[k];
        const int iv = staff_of_voice(st_, ivx);
        const int t = g_.evtime[k];
        const float hw = sc_.headwidth;
        Reasons r;
        group_ = 0;
        // A clef change is moved left only by what its own note needs, never
        // by what an earlier clef of the staff needed.
        if (st_.bar.clefgroup && has(n_.nflag2[ivx][ip], nflag2::clef_change)) st_.bar.clefoffset[iv] = 0.0f;
        if (!collect(k, iv, ivx, ip, r)) return;
        float gracegap = 0.0f;
        float w = needed(t, iv, ivx, ip, r, gracegap);
        bool useasx = false, atbarstart = false;
        const float a = available(k, ivx, ip, r, useasx, atbarstart);
        if (atbarstart) w -= hw;
        const int sh = accidental_shift(ivx, ip, r);
        const float room = sc_.ptsperunit * a;
        float w1 = w;
        if (r.hasacc) w1 += st_.cmds.accsize * hw;
        w1 += shift_terms(ivx, ip, sh);
        if (room > w1) {
            if (r.ownacc) set(n_.accword[ivx][ip], accword::big);
        } else {
            float w2 = w;
            if (r.hasacc) w2 += 0.7f * hw;
            w2 += shift_terms(ivx, ip, sh);
            if (room < w2) record(t, ivx, ip, w2, a, useasx);
        }
        user_spaces(t, ivx, ip);
    }

    void record(int t, int ivx, int ip, float w2, float a, bool useasx) {
        SpacingState& sp = st_.space;
        if (!useasx) {
            add_bar_skip(st_, t, w2, a);
            return;
        }
        add_voice_skip(st_, ip, ivx, w2, a, false);
        if (sp.xtscale > 1 && sp.xtnat > 0.0f && sc_.ptsperunit > 0.0f)
            sp.notefac[ivx] *= 1.0f - ((sc_.extrapts + sc_.headwidth) / sc_.ptsperunit - a) / sp.xtnat;
    }

    // Step 8: spaces the musician asked for with "X".
    void user_spaces(int t, int ivx, int ip) {
        if (has(n_.ornword[ivx][ip], ornword::user_space_before)) add_user_bar_skip(st_, t, ivx);
        else if (has(n_.nflag3[ivx][ip], nflag3::note_user_space)) add_voice_skip(st_, ip, ivx, 0.0f, 0.0f, true);
    }

    float& grace_width(int g) {
        std::vector<float>& widths = st_.space.gracewidth;
        if (g >= static_cast<int>(widths.size())) widths.resize(static_cast<std::size_t>(g) + 1, 0.0f);
        return widths[static_cast<std::size_t>(g)];
    }

    KorbState& st_;
    NoteRecords& n_;
    const BarGrid& g_;
    const ScoreState& sc_;
    int s_;
    int reptime_ = -1;   // time of a mid-bar repeat in voice 1
    int keytime_ = -1;   // time of a key change in voice 1
    int group_ = 0;      // grace group of the note being looked at
};

}  // namespace

void prescan_segment(KorbState& st, int s) { Prescan(st, s).run(); }

}  // namespace korb
