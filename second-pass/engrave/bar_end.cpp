/*
 * Writes what belongs between the last note of a bar and the bar line. end_of_bar first puts out
 * grace groups that follow a last note, then defines \atnextbar for a multibar rest or for centred
 * rests. The steps share the outline buffer, and each one that fills it also empties it before the
 * next begins. After the last bar of a block it keeps each voice's final duration.
 */
#include <cmath>

#include "common/bits.hpp"
#include "common/fields.hpp"
#include "second-pass/engrave/engrave_bar.hpp"
#include "second-pass/engrave/grace_width.hpp"
#include "second-pass/notation/middle_line.hpp"
#include "second-pass/slurs/grace_notes.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// Digits of a count written "in as many digits as it has", at least one.
int digit_count(float logarg) {
    // Callers add 0.01 so that a power of ten does not fall just short in the logarithm: 10.01
    // gives 2 digits. The negated test sends NaN and values below 1 to one digit.
    if (!(logarg >= 1.0f)) return 1;
    int d = static_cast<int>(std::log10(logarg)) + 1;
    return d < 1 ? 1 : d;
}

// Grace groups of kind "W" after a voice's last note stand in one extra group.
void after_graces(KorbState& st) {
    const NoteRecords& n = st.notes;
    OutputText& out = st.out;
    bool opened = false;
    int passed = 0;
    for (int iv = 1; iv <= st.score.nv; ++iv) {
        for (int kv = 1; kv <= n.nvmx[iv] && kv <= 2; ++kv) {
            int ivx = n.ivmx[iv][kv];
            int last = st.grid.nlast[ivx];
            if (last < 1 || !has(n.nflag1[ivx][last], nflag1::grace_after_w)) continue;
            if (!opened) out.outline = "\\znotes";
            opened = true;
            // Separators are written only for staves not yet passed. A first group on staff 3
            // needs those of staves 1 and 2; a second voice on staff 3 adds none, and staff 4 then
            // adds that of staff 3.
            for (int j = passed + 1; j < iv; ++j) out.appendout(staff_separator(st, j));
            passed = iv - 1;
            write_grace_group(st, ivx, last, middle_line_level(st, iv, ivx, last), n.accword[ivx][last], true);
        }
    }
    if (!opened) return;
    out.appendout("\\en%");
    out.line(out.outline);
    out.outline.clear();
}

void multibar_rest(KorbState& st) {
    OutputText& out = st.out;
    int bars = st.notes.mbrestlen;
    // The width is rounded, 11.2 becoming 11, and then cleared so that a later rest does not
    // inherit it.
    int m = static_cast<int>(st.score.mbrestwidth + 0.5f);
    st.score.mbrestwidth = 0.0f;
    out.appendout("\\def\\atnextbar{\\znotes\\mbrest{" +
                  kor::iw(bars, digit_count(static_cast<float>(bars) + 0.01f)) + "}{" +
                  kor::iw(m, digit_count(static_cast<float>(m) + 0.01f)) + "}0\\en}%");
    out.line(out.outline);
    out.outline.clear();
    // The rest passes as one bar, so the number moves on by the remaining ones, 4 for a rest of 5
    // bars. Subtracting 0.99 is the count less one plus the usual 0.01.
    out.line("\\advance\\barno" + kor::iw(bars - 1, digit_count(static_cast<float>(bars) - 0.99f)) + "%");
}

// Whole-bar rests are drawn centred between the bar lines, at the next bar line.
void centred_rests(KorbState& st) {
    const NoteRecords& n = st.notes;
    BarState& b = st.bar;
    OutputText& out = st.out;
    out.appendout("\\def\\atnextbar{\\znotes");
    for (int iv = 1; iv <= st.score.nv; ++iv) {
        std::string rests;
        for (int kv = 1; kv <= n.nvmx[iv] && kv <= 2; ++kv) {
            int ivx = n.ivmx[iv][kv];
            if (!b.centred[ivx]) continue;
            // Both voices of a staff share one \centerbar, opened by the first voice that has a
            // centred rest.
            if (rests.empty()) rests = "\\centerbar{";
            rests += b.restbuf[ivx];
            if (b.fermrest[ivx]) rests += "\\fermataup7";
            // The fermata is used up here, so it does not return with the voice's next centred
            // rest.
            b.fermrest[ivx] = false;
        }
        // A staff without rests still gets its separator; otherwise the rests of later staves
        // would land on the wrong staff.
        out.appendout(rests.empty() ? staff_separator(st, iv) : rests + "}" + staff_separator(st, iv));
    }
    out.appendout("\\en}");
    out.flushout();
}

bool any_centred(const KorbState& st) {
    for (int ivx = 1; ivx <= barvoices; ++ivx)
        if (st.bar.centred[ivx]) return true;
    return false;
}

}  // namespace

void end_of_bar(KorbState& st, int ibar, bool lastbar) {
    keep_grace_deficits(st);
    after_graces(st);
    // Both branches define \atnextbar, so only one may run, and the multibar rest takes
    // precedence.
    if (ibar >= 1 && st.notes.mbrestbar == ibar) multibar_rest(st);
    else if (any_centred(st)) centred_rests(st);
    if (!lastbar) return;
    for (int ivx = 1; ivx <= barvoices; ++ivx) {
        int last = st.grid.nlast[ivx];
        // A voice without notes in this bar keeps the duration stored earlier.
        if (last >= 1) st.bar.lastdur[ivx] = st.notes.notedur[ivx][last];
    }
}

}  // namespace korb
