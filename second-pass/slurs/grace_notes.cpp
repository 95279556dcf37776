#include "second-pass/slurs/grace_notes.hpp"

#include <algorithm>
#include <string>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/notation/pitch_text.hpp"
#include "second-pass/notes/grace_slur_end.hpp"
#include "second-pass/slurs/slur_pool.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// The accidental macro after "\big", by grace accidental code.
std::string grace_accidental(int code) {
    switch (code) {
        case 1: return "fl";
        case 2: return "sh";
        case 3: return "na";
        case 5: return "dfl";
        case 6: return "dsh";
        default:
            // The free-format number brings its own blank after the colon.
            kor::console().line("bad accidental:" + kor::free_int(code));
            return {};
    }
}

// Points with one decimal: 3 columns, or 4 from 9.95 on.
std::string points(float w) { return kor::fw(w, w >= 9.95f ? 4 : 3, 1); }

// One call of dograce: the group, its owner note and the text so far.
class GraceWriter {
public:
    // front: the group stands in front of its note even though the note also
    // has a group of kind "A" or "W" after it.
    GraceWriter(KorbState& st, int ivx, int ip, int g, int ncm, int accword, bool front)
        : st_(st), nr_(st.notes), g_(g), ncm_(ncm), accword_(accword),
          owner_(st.notes.nflag1[ivx][ip]) {
        kinda_ = !front && has(owner_, nflag1::grace_after_a);
        kindw_ = !front && has(owner_, nflag1::grace_after_w);
        j0_ = nr_.gracefirst[g];
        n_ = nr_.ngracenotes[g];
        nb_ = nr_.gracebeams[g];
    }

    void run() {
        if (before() && nr_.graceslur[g_]) {
            if (st_.slurs.slurmask == allslurs) kor::error_stop("You defined the tenth slur, one too many!");
            // The slur ends on the main note in the same note group, so the
            // number is not kept in use.
            st_.slurs.slurnum = highest_free_slur(st_.slurs.slurmask);
        }
        if (n_ == 1) single();
        else run_of_notes();
    }

private:
    bool before() const { return !kinda_ && !kindw_; }
    bool up() const { return nr_.graceup[g_]; }
    int lev(int j) const { return nr_.gracelev[j]; }
    int acc(int j) const { return nr_.graceacc[j]; }
    int& octave() { return st_.bar.octave; }
    void put(const std::string& text) { st_.out.appendout(text); }

    // The pitch after a macro name that ends in a letter, and after a digit.
    std::string after_letter(int lev) { return note_pitch(lev, ncm_, octave()); }
    std::string after_digit(int lev) { return pitch_text(lev, ncm_, octave()); }

    void slur_start(int j) {
        put(std::string(up() ? "\\islurd" : "\\isluru") + kor::iw(st_.slurs.slurnum, 1) + after_digit(lev(j)));
    }

    void accidental(int j) {
        if (acc(j) > 0) put("\\big" + grace_accidental(acc(j)) + after_letter(lev(j)));
    }

    // The slur from the owner note to its after-group ends on grace note j.
    void slur_end(int j, bool release) {
        int n = get(owner_, nflag1::grace_slur_number);
        put("\\tslur" + kor::iw(n, 1) + after_digit(lev(j)));
        if (release) clear(st_.slurs.slurmask, slur_number_in_use(n));
        nr_.graceslur[g_] = false;
    }

    void single() {
        if (kinda_) {
            put("\\gaft{1.5}{");
        } else {
            int r = static_cast<int>(st_.space.gracewidth[g_] + 0.5001f);
            if (r > 99) kor::plain_stop("Call Dr. Vell if you really want grace note group > 99 pt");
            put(r <= 9 ? "\\shlft" + kor::iw(r, 1) + "{" : "\\shlft{" + kor::iw(r, 2) + "}{");
        }
        if (before() && nr_.graceslur[g_]) slur_start(j0_);
        accidental(j0_);
        std::string note;
        if (nr_.graceslash[g_]) note = "\\grc";
        else if (nb_ == 0) note = "\\zq";
        else note = "\\zc" + std::string(static_cast<std::size_t>(std::max(nb_ - 1, 0)), 'c');
        put(note + (up() ? "u" : "l") + after_letter(lev(j0_)));
        if (nr_.graceslash[g_]) put("\\off{-\\noteskip}");
        if ((kinda_ || kindw_) && nr_.graceslur[g_]) slur_end(j0_, true);
        put("}");
    }

    void run_of_notes() {
        int s = 0, base = 0;
        slope(s, base);
        float hw = st_.score.headwidth;
        float after = 0.0f;   // width of an after-group so far
        if (kinda_) {
            after = 1.33f * hw + (acc(j0_) > 0 ? 0.5f * hw : 0.0f);
            put("\\tinynotesize\\off{" + kor::fw(after, 4, 1) + "pt}\\bsk");
        } else {
            put("\\tinynotesize\\off{-" + kor::fw(st_.space.gracewidth[g_], 4, 1) + "pt}");
        }
        std::string slopetext = s >= 0 ? kor::iw(s, 1) : "{-" + kor::iw(-s, 1) + "}";
        put("\\ib" + std::string(static_cast<std::size_t>(std::max(nb_ - 1, 0)), 'b') + (up() ? "u" : "l") + "0" +
            after_digit(base) + slopetext);
        if (before() && nr_.graceslur[g_]) slur_start(j0_);
        accidental(j0_);
        put("\\zqb0" + after_digit(lev(j0_)));
        for (int j = j0_ + 1; j <= j0_ + n_ - 1; ++j) {
            float w = hw + (acc(j) > 0 ? 0.4f * hw : 0.0f);
            if (kinda_) after += w;
            put("\\off{" + kor::fw(w, 3, 1) + "pt}");
            if (j == j0_ + n_ - 1) {
                put(up() ? "\\tbu0" : "\\tbl0");
                if ((kinda_ || kindw_) && nr_.graceslur[g_]) slur_end(j, kindw_);
            }
            accidental(j);
            put("\\zqb0" + after_digit(lev(j)));
        }
        if (kinda_) {
            put("\\normalnotesize\\off{-" + points(after) + "pt}\\sk");
        } else {
            float w = hw + (get(accword_, accword::accidental) != 0 ? 0.7f * hw : 0.0f);
            put("\\normalnotesize\\off{" + points(w) + "pt}");
        }
    }

    // The beam's slope by least squares through the grace notes, and its level
    // at the first note.
    void slope(int& s, int& base) const {
        float sx = 0.0f, sy = 0.0f, sxy = 0.0f, sxx = 0.0f, x = 0.0f;
        for (int j = j0_; j <= j0_ + n_ - 1; ++j) {
            if (j > j0_ && acc(j) > 0) x += 0.4f;
            float y = static_cast<float>(lev(j));
            sx += x;
            sy += y;
            sxy += x * y;
            sxx += x * x;
            x += 1.0f;
        }
        float n = static_cast<float>(n_);
        float slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
        s = std::clamp(kor::nearest(9.0f * slope * 0.5f), -9, 9);
        base = static_cast<int>((sy - static_cast<float>(s) / 9.0f * sx) / n + 0.5f);
    }

    KorbState& st_;
    NoteRecords& nr_;
    int g_;
    int ncm_;
    int accword_;
    int owner_;        // nflag1 of the note the group belongs to
    bool kinda_ = false, kindw_ = false;
    int j0_ = 1, n_ = 1, nb_ = 1;
};

// The groups of a note in the order they were read: a group in front of the
// note comes before the note's group of kind "A" or "W". first picks the first
// of them, else the last; 0 when the note has none.
int find_group(const KorbState& st, int ivx, int note, bool first) {
    const NoteRecords& nr = st.notes;
    int found = 0;
    for (int g = 1; g <= nr.ngrace && g <= maxgraces; ++g) {
        if (nr.gracevoice[g] != ivx || nr.gracenote[g] != note) continue;
        if (first) return g;
        found = g;
    }
    return found;
}

int write_group(KorbState& st, int ivx, int ip, int g, int ncm, int accword, bool resetoctave, bool front) {
    NoteRecords& nr = st.notes;
    if (g == 0) kor::plain_stop("Problem finding grace index in dograce");
    int first = nr.gracefirst[g], count = nr.ngracenotes[g];
    if (first < 1 || count < 1 || first + count - 1 > maxgracenotes)
        kor::error_stop("A grace group holds more notes than the block's grace tables");
    if (g >= static_cast<int>(st.space.gracewidth.size())) st.space.gracewidth.resize(static_cast<std::size_t>(g) + 1);
    if (resetoctave) st.bar.octave = octave_reset(ncm);
    GraceWriter(st, ivx, ip, g, ncm, accword, front).run();
    return g;
}

}  // namespace

int write_grace_group(KorbState& st, int ivx, int ip, int ncm, int accword, bool resetoctave) {
    // A note with a group after it may have another in front: the one after is the last.
    bool after = has_any(st.notes.nflag1[ivx][ip], nflag1::grace_after);
    int g = find_group(st, ivx, ip + st.grid.noteoffset[ivx], !after);
    return write_group(st, ivx, ip, g, ncm, accword, resetoctave, false);
}

void graces_before_note(KorbState& st, int ivx, int ip, int ncm, bool stemup) {
    NoteRecords& nr = st.notes;
    int own = nr.nflag1[ivx][ip];
    int accword = nr.accword[ivx][ip];
    // A group of kind "W" after the note before stands in front of this one.
    if (ip > 1 && has(nr.nflag1[ivx][ip - 1], nflag1::grace_after_w))
        write_grace_group(st, ivx, ip - 1, ncm, accword, false);
    if (!has(nr.nflag2[ivx][ip], nflag2::grace_before)) return;
    int g = 0;
    if (!has_any(own, nflag1::grace_after)) {
        g = write_grace_group(st, ivx, ip, ncm, accword, false);
    } else {
        // Only a second group of the note stands in front of it.
        int note = ip + st.grid.noteoffset[ivx];
        int front = find_group(st, ivx, note, true);
        if (front == 0 || front == find_group(st, ivx, note, false)) return;
        g = write_group(st, ivx, ip, front, ncm, accword, false, true);
    }
    if (nr.graceslur[g])
        write_grace_slur_end(st, stemup, nr.graceup[g], st.slurs.slurnum, nr.pitchlev[ivx][ip], ncm);
}

}  // namespace korb
