/*
 * Takes a run from the layout file to the timing of the first bar, filling st.score step by step.
 * start_up opens the layout once, has its head checked, then rewinds the same stream and hands it
 * to the reader, which takes the head before the page table. The basename in the head selects the
 * input file, and the header reread from that input supplies the meter and pickup that
 * start_timing turns into lengths. The preamble goes out before start_timing, which may add a
 * bar-number line after it. Failed checks end the run through error_stop.
 */
#include "second-pass/driver/startup.hpp"

#include <fstream>
#include <memory>
#include <sstream>

#include "common/console.hpp"
#include "common/durations.hpp"
#include "common/file_replace.hpp"
#include "common/layout_file.hpp"
#include "common/score_folder.hpp"
#include "second-pass/beams/beam_meter.hpp"
#include "second-pass/driver/final_assembly.hpp"
#include "second-pass/driver/header_reread.hpp"
#include "second-pass/driver/layout_check.hpp"
#include "second-pass/driver/preamble.hpp"
#include "second-pass/state/korb_state.hpp"

namespace korb {

namespace {

// Units of a beat of note value d (a note-length code written as a number).
int beat_units(int d) {
    // Single digits are passed on as the character form of the code, so 4 becomes '4'; the
    // two-digit values need the explicit cases below.
    if (d >= 0 && d <= 9) return kor::units_of_code(static_cast<char>('0' + d));
    if (d == 16) return kor::dur16;
    if (d == 32) return kor::dur32;
    if (d == 64) return kor::dur64;
    // An unknown note value gives 0, which makes the bar length 0 and so stops the run in
    // start_timing.
    return 0;
}

// read_whole_file stops on a missing file, so the flag file has to exist even when there are no
// figures. The \ifcase opened here gets one more branch from system_start at each system from the
// second on.
void read_figure_flag(KorbState& st) {
    st.score.figures = figure_flag_of(read_whole_file(kor::figure_file_name));
    if (st.score.figures) {
        st.score.fixdrop_lines.push_back("\\def\\fixdrop{\\advance\\sysno by 1\\ifcase\\sysno%");
    }
}

// korb given a score must find that score's layout, not one left by another run.
void check_named_score(const ScoreState& sc) {
    // An empty named_score means that no particular score was asked for, and then the layout is
    // accepted as it is.
    if (sc.named_score.empty() || sc.named_score == sc.basename) return;
    kor::error_stop("The layout file kortex.dat is for " + sc.basename + ".kor, not for " + sc.named_score +
                    ".kor: run kora on " + sc.named_score + ".kor first");
}

}  // namespace

std::string read_whole_file(const std::string& name) {
    // On some platforms a folder opens like a file and fails only when read, so it is ruled out
    // first.
    if (kor::is_folder(name)) kor::error_stop("Cannot open the file " + name + ": it is a folder");
    std::ifstream f(name, std::ios::binary);
    if (!f) kor::error_stop("Cannot open the file " + name);
    std::ostringstream text;
    // An empty file sets the fail state of text, not of f, so the result is an empty string and
    // the run goes on.
    text << f.rdbuf();
    if (f.bad()) kor::error_stop("Cannot read the file " + name);
    return text.str();
}

void read_layout_top(KorbState& st) {
    ScoreState& sc = st.score;
    const kor::LayoutHead h = sc.layout.reader().read_head();
    sc.basename = h.basename.substr(0, 24);
    sc.lbase = static_cast<int>(sc.basename.size());
    if (sc.lbase < 1) kor::error_stop("The layout file kortex.dat names no basename; run kora again.");
    sc.afterruleskip = h.barfac;
    sc.extrapts = h.s1;
    sc.s2 = h.s2;
    sc.headwidth = h.s3;
    sc.tspace1 = h.t1;
    sc.tspace2 = h.t2;
    sc.tspace3 = h.t3;
    sc.tnormal = h.t4;
    sc.tbase = h.t5;
    sc.titlepos1 = h.c16a;
    sc.titlepos = h.c16b;
    sc.curkey = h.startkey;
}

void read_page_table(KorbState& st) {
    ScoreState& sc = st.score;
    std::vector<kor::PageRecord> pages;
    // The same call also sets nextsysbar, the value that common_end later renews from the layout
    // at each system start.
    const kor::LayoutSizes z = sc.layout.reader().read_sizes_and_pages(pages, sc.nextsysbar);
    sc.npages = z.npages;
    sc.hsize = z.linewidth;
    sc.vsize = z.pageheight;
    sc.nsyst = z.nsyst;
    // Written as a negated comparison so that NaN is refused along with zero and negative widths;
    // start_up and system_start divide by hsize.
    if (!(sc.hsize > 0.0f)) kor::error_stop("The layout file kortex.dat gives no line width; run kora again.");
    // Entry 0 is a filler, so that page numbers, which start at 1, index the table directly.
    sc.pages.assign(1, kor::PageRecord{});
    sc.pages.insert(sc.pages.end(), pages.begin(), pages.end());
}

void start_timing(KorbState& st) {
    ScoreState& sc = st.score;
    // A denominator of 2 counts 16 units a beat and doubles the result: 3/2 gives 3 * 16 * 2 = 96.
    // The pickup gets the same factor after rounding, so a pickup of one beat is 16 * 2 = 32.
    const int doubling = sc.meterden == 2 ? 2 : 1;
    sc.beatlen = sc.meterden == 2 ? 16 : beat_units(sc.meterden);
    sc.fullbarlen = sc.meternum * sc.beatlen * doubling;
    if (sc.fullbarlen <= 0) kor::error_stop("The header meter gives no bar length");
    // This clears meternum, so fullbarlen has to be worked out before it.
    beams_from_meter(sc.meternum, sc.meterden, st.beams);
    sc.pickuplen = static_cast<int>(static_cast<float>(sc.beatlen) * sc.mtrnum0 + 0.5f) * doubling;
    if (sc.pickuplen != 0) {
        st.out.line("\\advance\\barno by -1");
        sc.lenbar = sc.pickuplen;
    } else {
        sc.lenbar = sc.fullbarlen;
    }
}

void start_up(KorbState& st, std::ifstream& input) {
    ScoreState& sc = st.score;
    kor::console().line("");
    kor::console().line("This is korb, Version 1.43, 15 November 98");
    // One open file, checked whole and then read in step with the music: the
    // records engraved are the records checked, whatever happens to the name.
    auto layout_file = std::make_unique<std::ifstream>(kor::layout_file_name, std::ios::binary);
    if (!*layout_file) kor::error_stop("Cannot open the file kortex.dat");
    const kor::LayoutHead layout = checked_layout_head(*layout_file);
    // The check may have read to the end and left the stream failed, and seekg does nothing on a
    // failed stream; the state is cleared first.
    layout_file->clear();
    layout_file->seekg(0);
    sc.layout.open_stream(std::move(layout_file));
    read_layout_top(st);
    check_named_score(sc);
    if (kor::is_folder(input_name(sc))) kor::error_stop("Cannot open the file " + input_name(sc) + ": it is a folder");
    input.open(input_name(sc), std::ios::binary);
    if (!input) kor::error_stop("Cannot open the file " + input_name(sc));
    check_layout_not_older(input_name(sc));
    // Only a pointer is kept, so the caller's stream has to outlive the uses of sc.source.
    sc.source = &input;
    reread_header(sc);
    check_layout_music_size(layout, sc);
    kor::remove_stale_part(result_name(sc));
    read_page_table(st);
    // Needs the line width from read_page_table, which has already stopped the run if it was not
    // positive.
    sc.staffheightfac = 2.98156f / sc.hsize;
    read_figure_flag(st);
    sc.eoi = false;
    // With a pickup the count of bars runs one ahead of the printed number; bar_number_raise
    // subtracts this offset.
    sc.baroffset = sc.mtrnum0 > 0.0f ? 1 : 0;
    sc.curindent = sc.indentfrac;
    write_preamble(sc, st.out);
    if (sc.figures && sc.musicpts == 16) st.out.line("\\font\\figfont=cmr8%");
    start_timing(st);
    // The system counters start at 0 because system_start advances them before use, while the page
    // number starts at 1 and moves only at a page break.
    sc.ibarcnt = 0;
    sc.isys = 0;
    sc.ipage = 1;
    sc.isyspage = 0;
    sc.endbarcode = 'E';
    sc.firstblock = true;
}

}  // namespace korb
