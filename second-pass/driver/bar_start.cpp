/*
 * Writes the TeX that stands between two bars and books the width it takes. bar_start runs the
 * steps in a fixed order: clef changes and room at the bar line, the flags of the bar's first
 * note, repeats, voltas, then either the start of a system or a bar line within one. The steps
 * share ScoreState: barflags feeds the repeats and voltas, while sysfixed and sysnatural collect
 * the space used by the system. Two items can be held back until a new system has started: a left
 * repeat and a volta text.
 */
#include "second-pass/driver/bar_start.hpp"

#include <algorithm>
#include <array>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/driver/systems.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/notes/clef_change.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

using kor::btest;
using kor::getbits;

namespace {

// The last note of the previous bar of voice ivx, bars before this one already
// moved to the front of the tables.
int last_note_of_previous_bar(const NoteRecords& nr, int ivx, int ibar) {
    // If bars 1 and 2 end at notes 5 and 9, bar 3 gets 9 - 5 = 4, a position counted from the
    // previous bar's own start. Bar 2 has no earlier end to subtract.
    if (ibar == 2) return nr.barend[ivx][1];
    return nr.barend[ivx][ibar - 1] - nr.barend[ivx][ibar - 2];
}

// Zero means no segments, which barline_clefs takes as having no previous column to measure.
int last_segment_step(const BarGrid& g) { return g.nseg >= 1 ? g.segstep[g.nseg] : 0; }

// Needed width of the bar line when a clef stands on it or the last notes need room.
float barline_width(KorbState& st, bool groupmark, std::array<bool, maxstaves + 1>& clefs) {
    // Besides returning the widest need over the voices, this refreshes lastdur, marks the staves
    // whose clef changes and clears their clef flags, so it must run once per bar line. In the
    // first bar of a block lastdur keeps its earlier value.
    ScoreState& sc = st.score;
    NoteRecords& nr = st.notes;
    const float hw = sc.headwidth;
    float width = 0.0f;
    for (int iv = 1; iv <= sc.nv; ++iv) {
        for (int k = 1; k <= (sc.prevsecond[iv] != 0 ? 2 : 1); ++k) {
            const int ivx = k == 1 ? iv : sc.prevsecond[iv];
            if (ivx < 1 || ivx > maxvoices) continue;
            float w = st.space.trail[ivx] * hw;
            if (sc.ibar > 1) st.bar.lastdur[ivx] = nr.notedur[ivx][last_note_of_previous_bar(nr, ivx, sc.ibar)];
            if (ivx <= sc.nv) {
                // A reference, so clearing the flag changes the note table itself. The clef code
                // in the same word is still read afterwards by barline_clefs.
                int& flags = nr.nflag2[iv][first_note_of_bar(st, iv, sc.ibar)];
                if (groupmark && has(flags, nflag2::clef_change)) {
                    clefs[iv] = true;
                    clear(flags, nflag2::clef_change);
                    // The clef adds width only if the staff's last note fills the whole last
                    // segment. With no trailing need, such a staff asks for 2.3 + 0.3 = 2.6
                    // headwidths.
                    if (st.bar.lastdur[iv] == last_segment_step(st.grid)) w += 2.3f * hw;
                }
            }
            width = std::max(width, w + 0.3f * hw);
        }
    }
    return width;
}

// Step 1: clef changes on the bar line and the room the bar line needs.
void barline_clefs(KorbState& st, bool moving) {
    ScoreState& sc = st.score;
    NoteRecords& nr = st.notes;
    SpacingState& sp = st.space;
    // The mark on the first note of voice 1 speaks for all staves. It is cleared here before
    // bar_start copies this word into barflags.
    int& first = nr.nflag2[1][first_note_of_bar(st, 1, sc.ibar)];
    const bool groupmark = has(first, nflag2::clef_time_mark);
    if (groupmark) clear(first, nflag2::clef_time_mark);
    const bool deficit = sp.gracedeficit > 0.0f;
    if (!groupmark && !deficit && !sp.trailflag) return;
    std::array<bool, maxstaves + 1> clefs{};
    const float width = barline_width(st, groupmark, clefs);
    const int step = last_segment_step(st.grid);
    const bool known = step > 0;   // the first bar of the piece has no bar before it
    const float c = known ? column_width(sc, static_cast<float>(step)) : 0.0f;
    const float available = sc.ptsperunit * c - sc.headwidth;
    // A grace deficit forces extra space even where the width would fit; a movement break
    // suppresses both.
    if (((known && width > available) || deficit) && !moving) {
        st.out.line("\\xardspace{    pt}%");
        SpacePair e;
        // The larger shortfall decides which pair is stored. With width 10, headwidth 5,
        // ptsperunit 3 and c = 2, available is 1 and the shortfall 9; a grace deficit of 4 with
        // natural part 0.5 gives 2.5, so the pair is {15, 2}.
        if (width - available > sp.gracedeficit - sc.ptsperunit * sp.gracedeficitnat) {
            e = {sc.headwidth + width, c};
        } else {
            e = {sp.gracedeficit + sc.headwidth, sp.gracedeficitnat};
        }
        // The line written above has a blank width, and its numbers go into xard, so the line and
        // the entry must be produced together and in the same order.
        sp.xard.push_back(e);
        sc.sysfixed += e.width;
        sc.sysnatural += e.natural;
    }
    if (!groupmark) return;
    for (int iv = 1; iv <= sc.nv; ++iv) {
        if (!clefs[iv]) continue;
        const int k = get(nr.nflag2[iv][first_note_of_bar(st, iv, sc.ibar)], nflag2::clef_code);
        // On a movement break the macro is left out, but write_clef_change still runs for the
        // staff.
        if (!moving) {
            std::string l = "\\znotes";
            for (int j = 1; j < iv; ++j) l += sc.staffsep[j];
            st.out.line(l + clef_macro(k) + "\\en%");
        }
        write_clef_change(st, iv, k);
    }
    st.out.line("\\kornewclefs");
}

// Step 3: the bar-line flags with the end letter of the previous block merged in.
void merge_end_letter(ScoreState& sc, bool moving) {
    if (moving) return;
    // The letter 'E' means nothing is pending. Resetting to it below makes a letter act on one bar
    // line only, while a movement break returns earlier and leaves the letter unused.
    switch (sc.endbarcode) {
        case 'E': break;
        case 'D': set(sc.barflags, nflag2::final_bar); break;
        case 'r': set(sc.barflags, nflag2::right_repeat); break;
        case 'd': set(sc.barflags, nflag2::double_bar); break;
        case 'b': set(sc.barflags, nflag2::end_bar_b); break;
        default:
            kor::error_stop(std::string("Illegal symbol with \"R\" at end of input block:") + sc.endbarcode);
    }
    sc.endbarcode = 'E';
}

void barline(KorbState& st, const char* text, float width) {
    st.out.line(text);
    st.score.sysfixed += width;
}

// Step 4: repeats and double bars; a left repeat on a system start waits.
void repeats(KorbState& st, bool newsystem) {
    ScoreState& sc = st.score;
    const int f = sc.barflags;
    const float hw = sc.headwidth;
    if (has(f, nflag2::left_repeat) || has(f, nflag2::right_repeat) || has(f, nflag2::double_bar)) {
        // Deferring the left repeat lets a right repeat or double bar on the same bar line still
        // be written below, without the combined sign. A final bar counts only when none of these
        // three flags is set.
        sc.leftdeferred = has(f, nflag2::left_repeat) && newsystem;
        if (has(f, nflag2::left_repeat) && !sc.leftdeferred) {
            if (has(f, nflag2::right_repeat)) {
                barline(st, "\\setleftrightrepeat", 2.0f * hw - 0.4f);
            } else {
                barline(st, "\\setleftrepeat", 1.32f * hw - 0.4f);
            }
        } else if (has(f, nflag2::right_repeat)) {
            barline(st, "\\setrightrepeat", 1.32f * hw - 0.4f);
        } else if (has(f, nflag2::double_bar)) {
            barline(st, "\\setdoublebar", 0.47f * hw - 0.4f);
        }
    } else if (has(f, nflag2::final_bar)) {
        barline(st, "\\setdoubleBAR", 0.83f * hw - 0.4f);
    }
}

// Step 5: a volta ends and another may start. A volta that starts with a new
// page is written after the page break, which would otherwise close it at once.
void voltas(KorbState& st, bool newsystem) {
    ScoreState& sc = st.score;
    // The end is handled before the start, so one bar line can close a volta and open the next.
    if (has(sc.barflags, nflag2::volta_end)) {
        st.out.line(has(sc.barflags, nflag2::volta_end_boxed) ? "\\endvoltabox" : "\\endvolta");
        sc.voltaopen = false;
    }
    if (!has(sc.barflags, nflag2::volta_start)) return;
    sc.ivolta += 1;
    if (sc.ivolta > st.notes.nvolta || sc.ivolta > maxvoltas) {
        kor::plain_stop("A volta starts here but the block holds no text for it");
    }
    std::string text = st.notes.voltatext[sc.ivolta];
    // Padding to ten characters guarantees a fixed length to search; the label runs to the first
    // blank, or takes all ten. "1" gives \Setvolta1% and "1,2" gives \Setvolta{1,2}%.
    text.resize(10, ' ');
    const std::size_t blank = text.find(' ');
    const std::size_t n = blank == std::string::npos ? 10 : blank;
    const std::string line = n == 1 ? "\\Setvolta" + text.substr(0, 1) + "%"
                                    : "\\Setvolta{" + text.substr(0, n) + "}%";
    // The system has not been started yet, so the one about to open is isys + 1. voltaopen stays
    // unset until bar_start writes the deferred line.
    if (newsystem && opens_page(sc, sc.isys + 1)) {
        sc.voltadeferred = line;
        return;
    }
    st.out.line(line);
    sc.voltaopen = true;
}

// Step 6 inside a system: the bar line with a key or meter change.
void midsystem_barline(KorbState& st) {
    ScoreState& sc = st.score;
    OutputText& out = st.out;
    const bool metered = sc.meternum != 0;
    if (sc.keychange) {
        if (metered) {
            consume_meter(st);
            write_meter(out, sc.meternump, sc.meterdenp);
            out.line(key_line(sc.curkey));
            out.line("\\xchangecontext%");
        } else {
            // With a key change alone, the negative skip takes back the space after the bar line
            // before the key is set.
            out.line("\\xbar\\addspace{-\\afterruleskip}" + key_line(sc.curkey));
            out.line("\\zchangecontext\\addspace{-.5\\afterruleskip}%");
        }
        return;
    }
    if (!metered) {
        out.line("\\xbar");
        return;
    }
    consume_meter(st);
    write_meter(out, sc.meternump, sc.meterdenp);
    // Only a positive denominator brings in the new meter here; otherwise an ordinary bar line
    // follows. If the multi-bar rest starts in this bar, its width is 0.7 of musicpts, so 20 gives
    // 14.
    if (sc.meterdenp > 0) {
        out.line("\\newtimes0%");
        if (st.notes.mbrestbar != 0 && st.notes.mbrestbar == sc.ibar) {
            sc.mbrestwidth = static_cast<float>(sc.musicpts) * 0.7f;
        }
    } else {
        out.line("\\xbar");
    }
}

}  // namespace

int first_note_of_bar(const KorbState& st, int ivx, int ibar) {
    // Bar ends are cumulative: if bar 1 ends at note 5, bar 2 starts at 6. The range check
    // protects callers, which index the note tables with the result directly.
    const int n = ibar <= 1 ? 1 : st.notes.barend[ivx][ibar - 1] + 1;
    if (n < 1 || n > maxnotes) kor::plain_stop("A bar starts beyond the note tables");
    return n;
}

void bar_start(KorbState& st, bool newsystem) {
    ScoreState& sc = st.score;
    if (sc.ibar < 1 || sc.ibar > maxbars) kor::plain_stop("A block holds more bars than the tables");
    // A movement break only acts at the start of its own system.
    const bool moving = newsystem && movement_due(sc, sc.isys + 1);
    barline_clefs(st, moving);
    // Read after barline_clefs, which therefore still measures with the previous system's scale.
    if (newsystem) sc.ptsperunit = sc.layout.reader().read_ptsperunit();
    const int v1 = first_note_of_bar(st, 1, sc.ibar);
    // This is a copy, so merging the end letter leaves the note's own flags unchanged.
    sc.barflags = st.notes.nflag2[1][v1];
    merge_end_letter(sc, moving);
    repeats(st, newsystem);
    voltas(st, newsystem);
    sc.keychange = has(st.notes.nflag1[1][v1], nflag1::key_change);
    // A carried key applies only when the bar opens at the first note of the block; later changes
    // take newkey.
    if (sc.keychange) sc.curkey = v1 == 1 && st.cmds.keycarried ? st.cmds.carriedkey : st.cmds.newkey;
    if (newsystem) {
        system_start(st);
        if (!sc.voltadeferred.empty()) {
            st.out.line(sc.voltadeferred);
            sc.voltadeferred.clear();
            sc.voltaopen = true;
        }
    } else {
        midsystem_barline(st);
    }
    // The deferred left repeat has to follow the lines that start the system, and the bar number
    // is lowered by one ahead of it.
    if (sc.leftdeferred) {
        st.out.line("\\advance\\barno-1\\leftrepeat");
        sc.leftdeferred = false;
    }
}

}  // namespace korb
