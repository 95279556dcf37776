/*
 * Writes figured-bass entries in time order while voice 1 is being set. st.marks.ifig points to
 * the next entry, and figpending tells whether one is left. figures_before handles entries that
 * fall ahead of the current column and figures_at those that coincide with it; both go through
 * write_figure, which moves the pointer on and so ends their loops.
 */
#include "second-pass/notes/figures.hpp"

#include <cmath>
#include <string>

#include "common/fields.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {
namespace {

// A column offset with two decimals in the narrowest of its fields.
std::string columns(float v) {
    // The limits sit where rounding to two decimals adds a digit: 9.995 prints as 10.00 and needs
    // five columns. A minus sign takes one more.
    int w = v < -9.995f ? 6 : (v < -0.995f || v > 9.995f) ? 5 : (v < -0.0001f || v > 0.995f) ? 4 : 3;
    return kor::fw(v, w, 2);
}

// A height in decimal, as many characters as it needs ("-1", "4", "12").
std::string decimal(int v) {
    int w = v < 0 ? 2 : 1;
    for (int rest = v < 0 ? -v : v; rest > 9; rest /= 10) ++w;
    return kor::iw(v, w);
}

std::string figu(int height, const std::string& what) { return "\\Figu{" + decimal(height) + "}{" + what + "}"; }

// The figure text, line by line from the bottom up.
void figure_lines(KorbState& st, std::string text) {
    OutputText& out = st.out;
    // Padding with blanks lets the look at the following character stay inside the string and
    // marks the end of a short text.
    text.resize(8, ' ');
    int a = 0, b = -1;   // heights of the figure line and of an accidental beside it
    for (int pos = 1; pos <= 6; ++pos, a += 4, b += 4) {
        char c = text[static_cast<std::size_t>(pos - 1)];
        if (c == ' ') return;
        if (c == '0') {
            char c2 = text[static_cast<std::size_t>(pos++)];
            out.appendout("\\Cont{" + decimal(a) + "}{" + std::string(1, c2) + "}");
        } else if (c == '#' || c == '-' || c == 'n') {
            // pos counts from 1, so text[pos] is the character after c, and the extra step makes
            // the pair one line. "#64" gives a sharp at -1 beside the 6 at 0, then the 4 at height
            // 4.
            char c2 = text[static_cast<std::size_t>(pos++)];
            if (c2 == ' ') {
                out.appendout(figu(b, c == '#' ? "\\sharpfig" : c == '-' ? "\\flatfig" : "\\natfig"));
                return;
            }
            out.appendout(figu(b, c == '#' ? "\\fsmsh" : c == '-' ? "\\fsmfl" : "\\fsmna"));
            out.appendout(figu(a, std::string(1, c2)));
        } else if (c != '_') {
            // An underscore prints nothing, but the heights still rise, leaving a gap in the
            // stack.
            out.appendout(figu(a, std::string(1, c)));
        }
    }
}

bool writes_figures(const KorbState& st, int ivx) {
    const MarksState& m = st.marks;
    return ivx == 1 && st.score.figures && m.figpending && m.ifig >= 1 && m.ifig <= st.notes.nfig &&
           m.ifig <= maxfigs;
}

int figure_time(const KorbState& st) { return st.notes.figtime[st.marks.ifig] - st.grid.barstart; }

}  // namespace

void start_bar_figures(KorbState& st, int ibar) {
    // The pointer runs on through the later bars of the block.
    if (ibar != 1) return;
    st.marks.ifig = 1;
    st.marks.figpending = st.notes.nfig > 0;
}

void write_figure(KorbState& st, float x) {
    MarksState& m = st.marks;
    NoteRecords& nr = st.notes;
    if (m.ifig < 1 || m.ifig > nr.nfig || m.ifig > maxfigs) return;
    bool moved = std::fabs(x) > 0.0001f;
    if (moved) st.out.appendout("\\off{" + columns(-x) + "\\noteskip}");
    figure_lines(st, nr.figtext[m.ifig]);
    // Undoes the first offset, so the notes that follow keep their place.
    if (moved) st.out.appendout("\\off{" + columns(x) + "\\noteskip}");
    if (m.ifig < nr.nfig) {
        ++m.ifig;
    } else {
        // With the count at zero, no later call finds an entry in this block.
        nr.nfig = 0;
        m.figpending = false;
    }
}

void figures_before(KorbState& st, int ivx, int vtime, int until, int step) {
    while (writes_figures(st, ivx) && figure_time(st) < until) {
        // At voice time 48 with step 16, a figure at 32 gives x = 1.0 and is set one column back.
        // A step of zero or less gives no offset.
        float x = step > 0 ? static_cast<float>(vtime - figure_time(st)) / static_cast<float>(step) : 0.0f;
        write_figure(st, x);
    }
}

void figures_at(KorbState& st, int ivx, int vtime) {
    while (writes_figures(st, ivx) && figure_time(st) == vtime) write_figure(st, 0.0f);
}

}  // namespace korb
