/*
 * Runs the engraving as a loop over the input blocks: it takes up the marks left by the block
 * before, resets the staves, reads symbols until the block or the input ends, then writes the bars
 * one by one. Everything passes through the one KorbState, whose note tables are refilled per
 * block while the bar count, key and clef letters carry over. Within a bar the order matters,
 * because the notes move to the front of the tables after the bar start is written and before the
 * grid, beams and engraving use them.
 */
#include "second-pass/driver/block_loop.hpp"

#include <algorithm>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/driver/bar_start.hpp"
#include "second-pass/driver/layout_check.hpp"
#include "second-pass/driver/midi_feed.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/driver/progress.hpp"
#include "second-pass/driver/result_stream.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/engrave/engrave_bar.hpp"
#include "second-pass/reader/read_block.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// Voices of staff iv in this block: the staff's own, then its second voice.
int voice_of_staff(const NoteRecords& nr, int iv, int k) { return k == 1 ? iv : nr.ivmx[iv][2]; }

// Returns the marks the block before left for this block's first note.
CarriedMarks start_block(KorbState& st) {
    ScoreState& sc = st.score;
    // Taken before the staff resets below, which empty the voices these marks are read from.
    const CarriedMarks carried = marks_after_last_note(st.notes, sc.nv);
    begin_block(st);
    sc.ivolta = 0;
    for (int iv = 1; iv <= sc.nv; ++iv) staff_reset(st, iv);
    place_carried_marks(st, carried);
    // The code runs one block behind: what was left in nextendbarcode holds for this block, and
    // 'E' waits for the next one unless something replaces it.
    sc.endbarcode = sc.nextendbarcode;
    sc.nextendbarcode = 'E';
    return carried;
}

// Literal TeX written after the piece's last note has no note to stand
// before: it ends the last bar, each string on a line of its own.
void write_closing_literals(KorbState& st, const CarriedMarks& carried) {
    for (const CarriedMarks::Literal& lit : carried.literals) st.out.line(lit.text + "%");
}

void read_block(KorbState& st) {
    bool reading = true;
    while (reading && !st.score.eoi) read_symbol(st, reading);
}

// Steps 1 to 3 of a bar: the count, the comment and the console.
void count_bar(KorbState& st, int ibar) {
    ScoreState& sc = st.score;
    sc.ibarcnt += 1;
    sc.ibar = ibar;
    const int n = sc.ibarcnt - sc.baroffset;
    st.out.line(bar_count_comment(n));
    if (st.notes.mbrestbar != 0 && st.notes.mbrestbar == ibar) {
        const int length = st.notes.mbrestlen;
        show_multibar_rest(sc, n, n + length - 1);
        // A rest takes one step of ibarcnt but length bar numbers. With ibarcnt 5, offset 0 and
        // length 4 it shows 5 to 8; the offset becomes -3, so the next bar is 6 + 3 = 9.
        sc.baroffset += 1 - length;
        if (ibar == 1 && sc.firstblock) sc.mbrestwidth = static_cast<float>(sc.musicpts) * 0.7f;
    } else {
        show_bar(sc, n);
    }
}

void write_bar(KorbState& st, int ibar, int nbars) {
    ScoreState& sc = st.score;
    count_bar(st, ibar);
    const bool newsystem = sc.ibarcnt == sc.nextsysbar;
    bar_start(st, newsystem);
    // Must follow bar_start, which looks up notes at their block positions. Bar 1 already stands
    // at the front.
    if (ibar > 1) move_bar_to_front(st, ibar);
    sc.lenbar = ibar == 1 && sc.firstblock && sc.pickuplen != 0 ? sc.pickuplen : sc.fullbarlen;
    build_bar_grid(st, ibar);
    group_beams(st, ibar);
    engrave_bar(st, ibar, ibar == nbars);
    // The key moves on only now, so engrave_bar is entered with the key the bar began with.
    follow_key_change(st);
    trailing_space(st);
    for (int iv = 1; iv <= sc.nv; ++iv) {
        // Kept apart from the note tables because staff_reset puts every staff back to one voice
        // at the next block; 0 means there was no second voice.
        sc.prevsecond[iv] = st.notes.nvmx[iv] == 2 ? st.notes.ivmx[iv][2] : 0;
    }
}

}  // namespace

// A digit and a letter share each clef, and each step lowers the middle line by two levels. Any
// other character falls through to 23.
int middle_line_of_clef(char letter) {
    switch (letter) {
        case '0': case 't': return 35;
        case '1': case 's': return 33;
        case '2': case 'm': return 31;
        case '3': case 'a': return 29;
        case '4': case 'n': return 27;
        case '5': case 'r': return 25;
        default: return 23;
    }
}

void staff_reset(KorbState& st, int iv) {
    NoteRecords& nr = st.notes;
    // The second voice is emptied while nvmx still tells that it exists; after the count drops to
    // 1 nothing here would reach it.
    if (nr.nvmx[iv] == 2) {
        const int second = nr.ivmx[iv][2];
        if (second >= 1 && second <= maxvoices) reset_voice(nr, second);
    }
    nr.nvmx[iv] = 1;
    nr.ivmx[iv][1] = iv;
    reset_voice(nr, iv);
    // The clef letter follows every clef change written, so it is the clef at the block end.
    nr.clefpos[iv][0] = middle_line_of_clef(st.score.cleflet[iv]);
    if (iv == 1) nr.hasfig.fill(0);
}

void move_bar_to_front(KorbState& st, int ibar) {
    NoteRecords& nr = st.notes;
    for (int iv = 1; iv <= st.score.nv; ++iv) {
        for (int k = 1; k <= std::clamp(nr.nvmx[iv], 1, 2); ++k) {
            const int ivx = voice_of_staff(nr, iv, k);
            if (ivx < 1 || ivx > maxvoices) continue;
            const int first = nr.barend[ivx][ibar - 1] + 1;
            const int last = std::min(nr.barend[ivx][ibar], maxnotes);
            // Copying upwards is safe for the overlap because to never passes from. With bar ends
            // 4 and 7, notes 5 to 7 land on 1 to 3, and later bars keep their block positions.
            for (int from = first, to = 1; from <= last; ++from, ++to) {
                nr.pitchlev[ivx][to] = nr.pitchlev[ivx][from];
                nr.notedur[ivx][to] = nr.notedur[ivx][from];
                nr.accword[ivx][to] = nr.accword[ivx][from];
                nr.nflag1[ivx][to] = nr.nflag1[ivx][from];
                nr.nflag2[ivx][to] = nr.nflag2[ivx][from];
                nr.nflag3[ivx][to] = nr.nflag3[ivx][from];
                nr.ornword[ivx][to] = nr.ornword[ivx][from];
                if (ivx == 1) nr.hasfig[to] = nr.hasfig[from];
            }
        }
    }
}

void trailing_space(KorbState& st) {
    ScoreState& sc = st.score;
    NoteRecords& nr = st.notes;
    float widest = 0.0f;
    for (int iv = 1; iv <= sc.nv; ++iv) {
        for (int k = 1; k <= std::clamp(nr.nvmx[iv], 1, 2); ++k) {
            const int ivx = voice_of_staff(nr, iv, k);
            if (ivx < 1 || ivx > maxvoices) continue;
            const int last = st.grid.nlast[ivx];
            if (last < 1 || last > maxnotes || !has(nr.nflag3[ivx][last], nflag3::user_space_after)) continue;
            // Once the block is read, nushift counts the entries taken so far.
            int& used = nr.nushift[ivx];
            if (used + 1 > maxushifts) kor::plain_stop("A user space at the bar end has no width stored");
            // Each flagged voice uses up its entry even when another is wider, so its later shifts
            // stay in step. Widths 3.0 and 5.5 give one space of 5.5pt.
            used += 1;
            widest = std::max(widest, nr.ushift[ivx][used]);
        }
    }
    if (widest > 0.0f) {
        st.out.line("\\hardspace{" + kor::fw(widest, 5, 1) + "pt}%");
        sc.sysfixed -= widest;
    }
}

void follow_key_change(KorbState& st) {
    const int last = std::min(st.grid.nlast[1], maxnotes);
    // Positions count from the bar's front here, and only voice 1 is searched.
    for (int ip = 2; ip <= last; ++ip) {
        if (has(st.notes.nflag1[1][ip], nflag1::key_change)) st.score.curkey = st.cmds.newkey;
    }
}

void run_blocks(KorbState& st, ResultStream& result, MidiFeed* midi) {
    ScoreState& sc = st.score;
    for (;;) {
        const CarriedMarks carried = start_block(st);
        read_block(st);
        // The end shows only after a block has been started, so the carried literals are still at
        // hand to be written out instead of placed on notes.
        if (sc.eoi) {
            write_closing_literals(st, carried);
            return;
        }
        place_carried_literals(st, carried);
        // Has to hear the block before the bar loop, which overwrites the front of the note
        // tables.
        if (midi != nullptr) midi->hear_block(st);
        // From here on the user shifts and shifted dots of each voice are taken in order.
        st.notes.nushift.fill(0);
        st.bar.dotptr.fill(0);
        const int nbars = st.notes.blockbar;
        if (sc.ibarcnt == 0 && nbars > 0) check_layout_start_key(sc, st.cmds);
        if (sc.ibarcnt == 0) write_title_block(sc, st.out);
        if (nbars > maxbars) kor::plain_stop("A block holds more bars than the tables");
        for (int ibar = 1; ibar <= nbars; ++ibar) write_bar(st, ibar, nbars);
        // Once the first system is closed, the text written so far leaves memory.
        if (sc.isys >= 2) result.spill(st.out.mainlines, st.space);
        sc.firstblock = false;
        sc.pickuplen = 0;
    }
}

}  // namespace korb
