/*
 * Writes the TeX lines that separate systems and pages, and those that close the piece.
 * system_start advances the system number, reads that system's layout record and defines its
 * macros; the first system then patches the preamble, while later ones go through page_break or
 * system_break. Pending changes are passed along in shared state: a nonzero meternum, keychange
 * and movement.pending. Whichever step handles a change usually clears it, so the order of the
 * calls decides where a meter or key is written. common_end closes each start by dropping the
 * movement and reading the next system's first bar.
 */
#include "second-pass/driver/systems.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/bits.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/beams/beam_meter.hpp"
#include "second-pass/driver/deferred_widths.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/notation/column_width.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

using kor::fw;
using kor::iw;

namespace {

// Spacing duration of note-group macro k: 2^((k-1)/2) for odd k, 0.75 x 2^(k/2) for even.
float macro_duration(int k) {
    // The two formulas interleave plain and dotted lengths: k = 1 to 6 gives 1, 1.5, 2, 3, 4 and
    // 6.
    if (k % 2 == 1) return std::ldexp(1.0f, (k - 1) / 2);
    return 0.75f * std::ldexp(1.0f, k / 2);
}

bool meter_pending(const ScoreState& sc) { return sc.meternum != 0; }

// The beams follow the new meter, but the change stays pending for later steps.
void peek_meter(KorbState& st) {
    // The clearing done by beams_from_meter falls on this copy, so meternum stays nonzero and
    // page_break can still consume the meter after the break.
    int n = st.score.meternum;
    beams_from_meter(n, st.score.meterden, st.beams);
}

void multibar_rest_width(KorbState& st) {
    // A mbrestbar of 0 means no multibar rest. At 16 points the width is 11.2, which the end of
    // the bar rounds to 11.
    if (st.notes.mbrestbar != 0 && st.notes.mbrestbar == st.score.ibar) {
        st.score.mbrestwidth = static_cast<float>(st.score.musicpts) * 0.7f;
    }
}

// Page accounting: does the system being started open a new page?
void count_page(ScoreState& sc) {
    // opens_page compares the count of the systems already on the page, so it is asked before
    // isyspage changes. On a page of 5 systems, isyspage 5 makes the next system open a page and
    // the count restarts at 1.
    sc.newpage = opens_page(sc, sc.isys);
    sc.isyspage = sc.newpage ? 1 : sc.isyspage + 1;
}

void read_system_record(ScoreState& sc) {
    const kor::SystemRecord r = sc.layout.reader().read_system();
    sc.sysbars = r.nbars;
    sc.sysskips = r.natwidth;
    sc.sysstart = r.fixed;
    sc.spacexp = r.alpha;
    sc.spacefac = r.scale;
    sc.sysindent = r.indent;
    sc.macromask = r.classmask;
    // The first system keeps the indent that start_up took from the header.
    if (sc.isys >= 2) sc.curindent = sc.sysindent;
}

int& figdrop_of(ScoreState& sc, int entry) {
    // New entries start at 4. The returned reference holds only until a later call makes the
    // vector grow.
    if (static_cast<int>(sc.figdrop.size()) <= entry) sc.figdrop.resize(entry + 1, 4);
    return sc.figdrop[entry];
}

// The last voice of the top staff: the one that carries the bar number's slur.
int top_voice(const KorbState& st) {
    const int nv = st.score.nv;
    return st.notes.nvmx[nv] == 2 ? 2 : 1;
}

// Raises the bar number over an upward slur open in the top voice.
void bar_number_raise(KorbState& st) {
    ScoreState& sc = st.score;
    SlurState& sl = st.slurs;
    const int n = sc.ibarcnt - sc.baroffset;
    const int nd = digit_count(std::abs(n));
    sc.raiseextra = 0;
    // No raise is worked out when the key has more accidentals than the bar number has digits, or
    // when no slur level is recorded. raiseextra has been zeroed by then, so nothing is left from
    // an earlier system.
    if (std::abs(sc.curkey) > nd || sl.slurlevel <= 0) return;
    const int nslur = std::clamp(sl.nslur, 0, static_cast<int>(sl.slurrec1.size()) - 1);
    for (int k = 1; k <= nslur; ++k) {
        const int r = sl.slurrec1[k];
        if (get(r, slurrec1::staff) == sc.nv && get(r, slurrec1::staff_voice) == top_voice(st) - 1 &&
            !has(r, slurrec1::opens) && get(r, slurrec1::identifier) == sl.slurlevelid) {
            sl.slurlevel = std::max(sl.slurlevel, get(sl.slurrec2[nslur], slurrec2::level));
            break;
        }
    }
    const int mid = middle_line_at(st, sc.nv, bar_times(st, sc.ibar).start);
    // The raise is what the slur level exceeds the usual height by. With mid 30, raisebase 4 and
    // slurlevel 37 it is 37 - 35 = 2, and \raisebarno becomes 6.5\internote. raiseset tells
    // common_end to put the usual definition back.
    sc.raiseextra = std::max(0, sl.slurlevel - (mid + sc.raisebase + 1));
    if (sc.raiseextra > 0) {
        sc.raiseset = true;
        const int r = sc.raisebase + sc.raiseextra;
        st.out.line("\\def\\raisebarno{" + iw(r, r <= 9 ? 1 : 2) + ".5\\internote}%");
    }
}

void movement_start(KorbState& st) {
    ScoreState& sc = st.score;
    // The end symbol becomes its position in "Ddrb": D is 0, d is 1, r is 2 and b is 3. The
    // default E counts as D, and the symbol is set back to E for the movement that follows.
    if (sc.endbarcode == 'E') sc.endbarcode = 'D';
    const std::string codes = "Ddrb";
    const std::size_t at = codes.find(sc.endbarcode);
    int code = at == std::string::npos ? -1 : static_cast<int>(at);
    sc.endbarcode = 'E';
    // Marks in the bar flags override the end symbol. As this comes before the test for -1, they
    // also rescue an unknown symbol.
    if (has(sc.barflags, nflag2::double_bar)) {
        code = 1;
    } else if (has(sc.barflags, nflag2::right_repeat)) {
        code = 2;
    }
    if (code == -1) {
        kor::console().line("");
        kor::error_stop("Illegal end symbol before \"/\"");
    }
    const MovementBreak& mv = sc.movement;
    if (mv.restart) st.out.line("\\advance\\barno1\\startbarno\\barno%");
    // TeX takes a single token as an argument without braces, so a skip of two digits has to be
    // braced.
    if (mv.vspace < 10) {
        st.out.line("\\newmovement" + iw(mv.vspace, 1) + iw(code, 1) + "%");
    } else {
        st.out.line("\\newmovement{" + iw(mv.vspace, 2) + "}" + iw(code, 1) + "%");
    }
    write_meter(st.out, sc.meternump, sc.meterdenp);
    if (sc.keychange) {
        // Cleared here so that the break written next does not give the key a second time.
        sc.keychange = false;
        st.out.line("\\generalsignature{" + iw(sc.curkey, sc.curkey > 0 ? 1 : 2) + "}%");
    }
    // An indent below -0.1 leaves \parindent alone. The added 0.1 keeps a product just under a
    // whole number from being cut down: 0.12 of a 500 pt line gives 60.
    if (mv.indent >= -0.1f) {
        const int x = static_cast<int>(mv.indent * sc.hsize + 0.1f);
        st.out.line("\\parindent " + iw(x, x < 10 ? 1 : (x < 100 ? 2 : 3)) + "pt");
    }
}

// The first system: a key or meter change at the piece's first bar is the
// opening key or meter, so it takes the place of the preamble's line.
void opening_changes(KorbState& st) {
    ScoreState& sc = st.score;
    std::vector<std::string>& text = st.out.mainlines;
    const int size = static_cast<int>(text.size());
    if (sc.keychange && sc.preamblekey >= 0 && sc.preamblekey < size) {
        text[sc.preamblekey] = opening_key_line(sc.curkey);
        sc.keychange = false;
    }
    if (!meter_pending(sc)) return;
    // The meter is consumed even if the preamble has no place for it; otherwise it would still be
    // pending at the next system.
    consume_meter(st);
    // A position equal to size is allowed, since a meter line can still be inserted at the end of
    // the text.
    if (sc.preamblemeter < 0 || sc.preamblemeter > size) return;
    const std::string meter = meter_line(sc.meternump, sc.meterdenp);
    const auto at = text.begin() + sc.preamblemeter;
    // An existing meter line is replaced, or erased if the new meter prints nothing. Without an
    // existing line, a meter that prints something is inserted.
    if (sc.preamblehasmeter && sc.preamblemeter < size) {
        if (meter.empty()) {
            text.erase(at);
        } else {
            *at = meter;
        }
    } else if (!meter.empty()) {
        text.insert(at, meter);
    }
    sc.preamblehasmeter = !meter.empty();
}

void common_end(ScoreState& sc, KorbState& st) {
    if (sc.raiseset) {
        sc.raiseset = false;
        st.out.line("\\def\\raisebarno{" + iw(sc.raisebase, 1) + ".5\\internote}%");
    }
    // The movement stays pending until here because the break functions ask movement_due too.
    // restart is copied first, as the reset wipes it.
    if (movement_due(sc, sc.isys)) {
        const bool restart = sc.movement.restart;
        sc.movement = MovementBreak{};
        if (restart) st.out.line("\\startbarno1");
    }
    // The layout is read in sequence, so this value has to be taken once per system, after the
    // system's own record.
    sc.layout.reader().read_nextsysbar(sc.nextsysbar);
    // bar_number_raise has used the level by now; clearing it keeps an old slur from raising a
    // later bar number.
    st.slurs.slurlevel = 0;
}

// The skip that fills the rest of page ipage.
std::string page_end_skip(const ScoreState& sc, int page, const char* tail) {
    if (sc.pagefill) return std::string("\\vfill\\eject") + tail;
    const float vfill = page < static_cast<int>(sc.pages.size()) ? sc.pages[page].vfill : 0.0f;
    // The limit is 9.95 rather than 10 because rounding to one decimal turns 9.95 into 10.0, which
    // needs four places.
    const float x = vfill * sc.tbase / sc.tnormal;
    return "\\vskip" + fw(x, x < 9.95f ? 3 : 4, 1) + "\\Interligne\\eject" + tail;
}

}  // namespace

bool opens_page(const ScoreState& sc, int system) {
    // A page beyond the table counts as holding 0 systems. isyspage is at least 1 after the first
    // system, so no further page is opened then.
    const int onpage = sc.ipage < static_cast<int>(sc.pages.size()) ? sc.pages[sc.ipage].systems : 0;
    return system >= 2 && sc.isyspage == onpage;
}

bool movement_due(const ScoreState& sc, int system) {
    return sc.movement.pending && system >= sc.movement.line;
}

std::string group_macro_line(const ScoreState& st, int k) {
    const float w = column_width(st, macro_duration(k));
    return "\\def\\" + std::string(notegroup_name(k)) + "{\\vnotes" + fw(w, 4, 2) + "\\elemskip}%";
}

void define_group_macros(ScoreState& st, OutputText& out) {
    // defmacros holds the macros whose present definition later systems with spacexp near zero may
    // reuse. The first system defines its whole mask, but records it only when its own spacexp is
    // near zero.
    int todefine = st.macromask;
    if (st.isys == 1) {
        if (st.spacexp < 0.001f) st.defmacros = st.macromask;
    } else if (st.spacexp > 0.001f) {
        // This system redefines its macros with its own spacing, so they are struck from the
        // reusable set and defined afresh when next needed.
        st.defmacros &= ~st.macromask;
    } else {
        // Only the missing macros are written: with defmacros 0110 and macromask 0011, todefine is
        // 0001 and defmacros becomes 0111.
        todefine = st.macromask & ~st.defmacros;
        st.defmacros |= todefine;
    }
    for (int k = 1; k <= 15; ++k) {
        if (has(todefine, uses_group_macro(k))) out.line(group_macro_line(st, k));
    }
}

std::string key_line(int key) {
    return std::string("\\generalsignature{") + (key < 0 ? "-" : "") + iw(std::abs(key), 1) + "}%";
}

void consume_meter(KorbState& st) { beams_from_meter(st.score.meternum, st.score.meterden, st.beams); }

void system_start(KorbState& st) {
    ScoreState& sc = st.score;
    sc.isys += 1;
    // isys has already moved on, but the layout values in sc are still those of the old system;
    // reading the new record first would overwrite them.
    if (sc.isys >= 2) system_end(sc, st.space, false);
    if (sc.figures) st.out.line("\\fixdrop%");
    count_page(sc);
    read_system_record(sc);
    define_group_macros(sc, st.out);
    // The entry for the next system is reset here, while the line below writes the entry that was
    // reset one system earlier.
    if (sc.figures) figdrop_of(sc, sc.isys + 1) = 4;
    // Depends on sysskips from the record just read, so it is worked out anew for each system.
    sc.slopefac = static_cast<float>(sc.musicpts) * 2.98156f / sc.hsize * sc.sysskips;
    if (sc.isys == 1) opening_changes(st);
    if (sc.isys >= 2) {
        if (sc.figures) {
            sc.fixdrop_lines.push_back("\\figdrop=" + iw(figdrop_of(sc, sc.isys), 2) + "      \\or%");
        }
        // Has to come before common_end, which clears the slur level.
        bar_number_raise(st);
        // Runs before the break so that the old movement is closed first. It writes the meter and
        // any key change itself, and for that reason the breaks leave them out when a movement is
        // due.
        if (movement_due(sc, sc.isys)) movement_start(st);
        if (sc.newpage) {
            page_break(st);
        } else {
            system_break(st);
        }
    }
    common_end(sc, st);
}

void page_break(KorbState& st) {
    ScoreState& sc = st.score;
    OutputText& out = st.out;
    const bool moving = movement_due(sc, sc.isys);
    if (sc.voltaopen) {
        out.line("\\endvoltabox%");
        sc.voltaopen = false;
    }
    const bool metered = meter_pending(sc);
    if (metered) {
        // The beams take the new meter now, but it stays pending so that it can be written again
        // after the page break.
        peek_meter(st);
        if (!moving) write_meter(out, sc.meternump, sc.meterdenp);
    }
    if (sc.keychange && !moving) {
        out.line("\\xbar\\addspace{-\\afterruleskip}" + key_line(sc.curkey));
        out.line("\\zchangecontext\\addspace{-\\afterruleskip}\\def\\writezbarno{}\\zstoppiece%");
    } else if (metered && !moving) {
        // \barnoadd is replaced by a version that does nothing but restore the saved one, so one
        // step of the bar number is skipped.
        out.line("\\xchangecontext\\addspace{-\\afterruleskip}\\let\\bnat\\barnoadd%");
        out.line("\\def\\barnoadd{\\let\\barnoadd\\bnat}\\zstoppiece%");
    } else {
        out.line("\\stoppiece%");
    }
    // Uses the fill setting and page entry of the page being left, so it has to come before ipage
    // and pagefill change.
    out.line(page_end_skip(sc, sc.ipage, "%"));
    sc.ipage += 1;
    const float x = sc.ipage < static_cast<int>(sc.pages.size()) ? sc.pages[sc.ipage].interstaff : 0.0f;
    // A gap above 20 marks a page to be filled with \vfill: the staves are then set 10 apart, and
    // page_end_skip leaves out the measured skip.
    sc.pagefill = x > 20.0f;
    sc.interstaff = sc.pagefill ? 10.0f : x;
    if (sc.interstaffreq > 0.0f && sc.ipage >= 2) {
        // A requested gap scales the layout's value once: 9 with request 12 and reference 10 gives
        // 10.8. The -1 then switches the request off for later pages.
        sc.interstaff = sc.interstaff * sc.interstaffreq / sc.interstaffref;
        sc.interstaffreq = -1.0f;
    }
    const float is = sc.interstaff;
    out.line("\\interstaff{" + kor::fw_whole(is, is < 9.95f ? 3 : (is < 99.95f ? 4 : 5), 1) + "}\\contpiece");
    if (meter_pending(sc)) {
        consume_meter(st);
        if (!moving) {
            write_meter(out, sc.meternump, sc.meterdenp);
            if (sc.meterdenp > 0) out.line("\\newtimes2%");
        }
        multibar_rest_width(st);
    }
    write_title_block(sc, out);
}

void system_break(KorbState& st) {
    ScoreState& sc = st.score;
    OutputText& out = st.out;
    // A due movement does not reach this branch with a key change, since movement_start has
    // already cleared keychange.
    if (sc.keychange) {
        out.line("\\xbar\\addspace{-\\afterruleskip}" + key_line(sc.curkey));
        out.line("\\advance\\barno-1%");
        if (meter_pending(sc)) {
            // The meter is written on both sides of \zalaligne, once as a warning at the end of
            // the old line and once at the start of the new one.
            consume_meter(st);
            write_meter(out, sc.meternump, sc.meterdenp);
            out.line("\\xchangecontext\\addspace{-\\afterruleskip}\\def\\writezbarno{}\\zalaligne%");
            out.line("\\addspace{-\\afterruleskip}%");
            write_meter(out, sc.meternump, sc.meterdenp);
            out.line("\\zchangecontext");
        } else {
            out.line("\\xchangecontext\\addspace{-\\afterruleskip}\\def\\writezbarno{}\\zalaligne%");
        }
        return;
    }
    if (!meter_pending(sc)) {
        out.line("\\alaligne");
        return;
    }
    consume_meter(st);
    const bool moving = movement_due(sc, sc.isys);
    // With a movement due, the meter already stands after \newmovement, so only the line break is
    // needed.
    if (moving || sc.meterdenp <= 0) {
        if (!moving) write_meter(out, sc.meternump, sc.meterdenp);
        out.line("\\alaligne");
        return;
    }
    write_meter(out, sc.meternump, sc.meterdenp);
    // The step of the bar number is emptied while the context changes and restored from \bnat once
    // the new line has begun.
    out.line("\\let\\bnat\\barnoadd\\def\\barnoadd{\\empty}%");
    out.line("\\xchangecontext\\addspace{-\\afterruleskip}\\zalaligne\\let\\barnoadd\\bnat");
    write_meter(out, sc.meternump, sc.meterdenp);
    out.line("\\addspace{-\\afterruleskip}\\zchangecontext");
    multibar_rest_width(st);
}

void end_of_piece(KorbState& st) {
    ScoreState& sc = st.score;
    OutputText& out = st.out;
    if (sc.voltaopen) {
        out.line("\\endvoltabox");
        sc.voltaopen = false;
    }
    switch (sc.endbarcode) {
        case 'E': out.line("\\Endpiece"); break;
        case 'r': out.line("\\setrightrepeat\\endpiece"); break;
        case 'd': out.line("\\setdoublebar\\endpiece"); break;
        case 'b': out.line("\\endpiece"); break;
        // An unknown end symbol is reported but does not stop the run; the piece is closed as for
        // E.
        default:
            kor::console().line(std::string("R? , ? not \"d\",\"r\",or\"b\"; rptfq2:") + sc.endbarcode);
            out.line("\\Endpiece");
    }
    // ipage is still the last page here, so its own fill decides the closing skip.
    out.line(page_end_skip(sc, sc.ipage, "\\endmuflex"));
    out.line("\\bye");
}

}  // namespace korb
