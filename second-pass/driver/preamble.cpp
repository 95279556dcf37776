/*
 * Turns the layout and header data in ScoreState into the TeX that stands before the notes: the
 * preamble, and the title line of a page. write_preamble appends its lines to the main text in a
 * fixed order and leaves results in the state. One of them is the page-fill flag, which
 * write_title_block reads to choose position and spacing, so the preamble has to come first.
 * ResultStream later splits this text by line count and by the \readmod line.
 */
#include "second-pass/driver/preamble.hpp"

#include <string_view>

#include "common/blanks.hpp"
#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "second-pass/state/output_text.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

using kor::fw;
using kor::iw;

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// A width of 1, 2 or 3 columns for a count of points.
int small_width(int n) { return n < 10 ? 1 : (n < 100 ? 2 : 3); }

// Staves are numbered on through all instruments, so iv is not reset in the loop. A staff beyond
// nv gets 't', digit 0. If the first instrument has two staves with the letters 't' and 'b', the
// line is \setclef1{06}; without the braces TeX would take the 0 alone as the argument.
void write_instruments(const ScoreState& st, OutputText& out) {
    out.line("\\def\\nbinstruments{" + iw(st.noinst, 1) + "}");
    int iv = 0;
    for (int i = 1; i <= st.noinst; ++i) {
        const int n = st.nstaves[i];
        out.line("\\setstaffs" + iw(i, 1) + iw(n, 1));
        std::string clefs;
        for (int k = 1; k <= n; ++k) {
            const int staff = ++iv;
            const char letter = staff <= st.nv ? st.cleflet[staff] : 't';
            clefs += iw(clef_digit(letter), 1);
        }
        if (n > 1) clefs = "{" + clefs + "}";
        out.line("\\setclef" + iw(i, 1) + clefs);
        const std::string name = i < static_cast<int>(st.instnames.size()) ? st.instnames[i] : "";
        out.line("\\setname" + iw(i, 1) + "{" + kor::trimmed(name) + "}");
    }
}

// Line 21 of the preamble: the staff margins and the interstaff of page 1.
void write_interstaff(ScoreState& st, OutputText& out) {
    // A missing page 1 counts as 0. Up to 20 the value is written as it stands; above 20 a fixed
    // 10 is written and page fill is turned on. From 9.95 on, rounding to one decimal gives 10.0,
    // which needs the fourth column.
    const float x = st.pages.size() > 1 ? st.pages[1].interstaff : 0.0f;
    if (x <= 20.0f) {
        out.line("\\stafftopmarg0pt\\staffbotmarg0pt\\interstaff{" + fw(x, x < 9.95f ? 3 : 4, 1) +
                 "}\\relax");
        st.interstaff = x;
        st.pagefill = false;
    } else {
        out.line("\\stafftopmarg0pt\\staffbotmarg5\\Interligne\\interstaff{10}\\relax");
        st.interstaff = 10.0f;
        st.pagefill = true;
    }
}

}  // namespace

// The sign is counted in the start value: -120 starts at 2, and dividing 120 down to 1 adds two,
// giving 4. Negating as long long keeps the lowest int from overflowing.
int digit_count(int n) {
    int d = n < 0 ? 2 : 1;
    for (long long v = n < 0 ? -static_cast<long long>(n) : n; v >= 10; v /= 10) ++d;
    return d;
}

int clef_digit(char letter) {
    if (letter >= '0' && letter <= '6') return letter - '0';
    // The position in this string is the digit, so its order matters. An unknown letter gives 0,
    // the same as 't'.
    const std::string_view letters = "tsmanrb";
    const std::size_t k = letters.find(letter);
    return k == std::string_view::npos ? 0 : static_cast<int>(k);
}

// A d of 0 gives no line whatever n is. A positive n gives a fraction, such as \meterfrac{12}{8},
// and a negative one \meterfracS with the sign dropped. With n 0, d picks a symbol: 6 gives
// \meterC, while 8 or more gives no line.
std::string meter_line(int n, int d) {
    if (d == 0) return "";
    const int dw = d >= 10 ? 2 : 1;
    if (n >= 1) {
        return "\\generalmeter{\\meterfrac{" + iw(n, n >= 10 ? 2 : 1) + "}{" + iw(d, dw) + "}}%";
    }
    if (n < 0) return "\\generalmeter{\\meterfracS{" + iw(-n, 1) + "}{" + iw(d, 1) + "}}%";
    if (d <= 4) return "\\generalmeter{\\meterN" + iw(d, 1) + "}%";
    if (d == 5) return "\\generalmeter\\allabreve%";
    if (d == 6) return "\\generalmeter\\meterC%";
    if (d == 7) return "\\generalmeter\\meterIIIS%";
    return "";
}

std::string opening_key_line(int key) { return "\\generalsignature{" + iw(key, 2) + "}%"; }

void write_meter(OutputText& out, int n, int d) {
    const std::string l = meter_line(n, d);
    if (!l.empty()) out.line(l);
}

bool write_preamble(ScoreState& st, OutputText& out) {
    const std::string base = st.basename.substr(0, st.lbase);
    // ResultStream takes these five lines and the two inputs after them by count and puts other
    // TeX between them, so a line added or removed here must be matched by its opening_lines and
    // input_lines.
    out.line("%%%%%%%%%%%%%%%%%");
    out.line("%");
    out.line("% " + base + ".tex");
    out.line("%");
    out.line("%%%%%%%%%%%%%%%%");
    out.line("\\input musixtex");
    out.line("\\input kor");
    out.line("\\input musixmad");
    out.line(st.musicpts == 20 ? "\\normalmusicsize%" : "\\smallmusicsize%");
    out.line("\\nopagenumbers");
    out.line("\\tracingstats=2\\relax");
    out.line("\\hsize=" + iw(kor::intof(st.hsize), 3) + "pt");
    const int v = kor::intof(st.vsize);
    out.line("\\vsize" + iw(v, digit_count(v)) + "pt");
    st.raisebase = 3;
    if (st.curkey == 3 && st.cleflet[st.nv] == 't') {
        out.line("\\def\\raisebarno{4.5\\internote}");
        st.raisebase = 4;
    }
    write_instruments(st, out);
    // Each index is taken before its line is added, so it is that line's position from 0.
    st.preamblekey = static_cast<int>(out.mainlines.size());
    out.line(opening_key_line(st.curkey));
    st.preamblemeter = static_cast<int>(out.mainlines.size());
    write_meter(out, st.meternump, st.meterdenp);
    // meter_line may be empty; then no line was added and preamblemeter is the position of the
    // \parindent line.
    st.preamblehasmeter = static_cast<int>(out.mainlines.size()) > st.preamblemeter;
    const int indent = kor::intof(st.indentfrac * st.hsize);
    out.line("\\parindent " + iw(indent, small_width(indent)) + "pt");
    out.line("\\elemskip1pt\\afterruleskip" + fw(st.afterruleskip, 5, 3) +
             "pt\\beforeruleskip0pt\\relax");
    write_interstaff(st, out);
    if (st.nv == 1) out.line("\\nostartrule");
    // ResultStream ends the head of the file at this line and puts the literal TeX strings right
    // after it.
    out.line("\\readmod{" + base + "}");
    out.line("\\startmuflex\\startpiece\\addspace\\afterruleskip%");
    return st.pagefill;
}

std::string title_number(float x) {
    return fw(x, x < 0.95f ? 2 : (x < 9.95f ? 3 : 4), 1);
}

namespace {

void title_warning() {
    kor::Console& c = kor::console();
    c.line("WARNING");
    c.line("  In a title block, you have specified instrument and/or");
    c.line("  composer but no title for the piece.  To suspend");
    c.line("  processing hit <ctrl-break>, or <enter> to continue.");
    c.wait_for_enter();   // at the end of standard input the run simply goes on
}

// The present flag is enough by itself: a block with three blank texts still gets the long form,
// and with it the warning.
bool has_titles(const TitleBlock& t) {
    return t.present || !blank(t.instrument) || !blank(t.title) || !blank(t.composer);
}

// The second line of the long form: title, its spacing, composer and its spacing.
std::string title_second_line(ScoreState& st, float scale) {
    TitleBlock& t = st.titles;
    std::string l = "{";
    if (blank(t.title)) {
        title_warning();
    } else {
        l += kor::trimmed(t.title);
    }
    const bool nocomposer = blank(t.composer);
    // Without a composer the title gets twice the space: tspace2 of 10 at scale 0.5 gives 10.0
    // instead of 5.0. Page fill replaces either by 2.0.
    float after_title = st.tspace2 * scale;
    if (nocomposer) after_title *= 2.0f;
    l += "}{" + title_number(st.pagefill ? 2.0f : after_title) + "}{";
    if (nocomposer) {
        l += "}{0";
    } else {
        l += kor::trimmed(t.composer) + "}{";
        t.composer.clear();
        l += title_number(st.pagefill ? 2.0f : st.tspace3 * scale);
    }
    return l + "}}\\en%";
}

}  // namespace

void write_title_block(ScoreState& st, OutputText& out) {
    std::string l = "\\znotes";
    // One separator fewer than nv, so a single staff adds none.
    for (int iv = 1; iv <= st.nv - 1; ++iv) l += st.staffsep[iv];
    l += "\\zcharnote{";
    TitleBlock& t = st.titles;
    const bool titled = has_titles(t);
    int pos = titled && t.position_given ? t.position : st.titlepos;
    if (st.pagefill) pos = 16;
    l += iw(pos, digit_count(pos)) + "}{\\titles{";
    const float vfill = st.ipage < static_cast<int>(st.pages.size()) ? st.pages[st.ipage].vfill : 0.0f;
    // Spacings shrink or grow with the page's vfill: 30 against a tnormal of 40 gives 0.75, and a
    // tspace1 of 8 becomes 6.0. A tnormal of 0 gives scale 0 instead of a division by zero.
    const float scale = st.tnormal != 0.0f ? vfill / st.tnormal : 0.0f;
    l += title_number(st.pagefill ? 2.0f : vfill);
    if (!titled) {
        // Both forms give \titles seven arguments; the long form puts three on its first line and
        // four on its second.
        out.line(l + "}{}{0}{}{0}{}{0}}" + "\\en%");
        return;
    }
    l += "}{";
    if (blank(t.instrument)) {
        l += "}{0";
    } else {
        l += kor::trimmed(t.instrument) + "}{" + title_number(st.pagefill ? 2.0f : st.tspace1 * scale);
    }
    t.instrument.clear();
    out.line(l + "}%");
    out.line(title_second_line(st, scale));
    t = TitleBlock{};   // used up: later pages get the short form
}

}  // namespace korb
