#include "second-pass/driver/layout_check.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/console.hpp"
#include "common/layout_file.hpp"
#include "second-pass/driver/header_reread.hpp"
#include "second-pass/state/note_records.hpp"
#include "second-pass/state/score_state.hpp"

namespace korb {

namespace {

constexpr float real_bound = kor::max_layout_real;
constexpr int count_bound = 1000000000;
constexpr int class_mask_end = 1 << 16;   // class bits 0 to 15
constexpr float max_alpha = 0.9005f;      // the spacing exponent's 0.9, as written
// Below this a width or scale is no width at all: the beam slope factor, a
// product of it, would round to zero and the slopes divide by that.
constexpr float min_width = 1.0e-3f;

bool sane(float x) { return std::isfinite(x) && std::fabs(x) <= real_bound; }
bool positive(float x) { return sane(x) && x > 0.0f; }
bool count(int n) { return n >= 1 && n <= count_bound; }

// A constant as kora writes it, with five decimals.
bool same(float x, float constant) {
    return std::fabs(x - constant) <= 1.0e-5f + 1.0e-6f * std::fabs(constant);
}

bool head_sound(const kor::LayoutHead& h) {
    return !h.basename.empty() && h.basename.size() <= 24 && positive(h.barfac) && positive(h.s1) &&
           positive(h.s2) && positive(h.s3) && same(h.t1, 0.4f) && same(h.t2, 0.4f) &&
           same(h.t3, 0.2f) && same(h.t4, 0.5f) && same(h.t5, 0.25f) && h.c16a == 16 &&
           h.c16b == 16 && std::abs(h.startkey) <= kor::max_key_signs;
}

// Every page holds at least one system, and the pages hold nsyst in all.
bool pages_sound(const kor::LayoutSizes& z, const std::vector<kor::PageRecord>& pages) {
    if (!count(z.npages) || !count(z.nsyst) || z.npages > z.nsyst) return false;
    if (!positive(z.linewidth) || !positive(z.pageheight)) return false;
    if (static_cast<int>(pages.size()) != z.npages) return false;
    long long systems = 0;
    for (const kor::PageRecord& p : pages) {
        if (!count(p.systems) || !sane(p.vfill) || p.vfill < 0.0f || !sane(p.interstaff) ||
            !(p.interstaff > 0.0f))
            return false;
        systems += p.systems;
    }
    return systems == z.nsyst;
}

// A system that starts at bar `next`, where the one before ended.
bool system_sound(const kor::SystemRecord& s, long long next) {
    if (s.firstbar != next || !count(s.nbars)) return false;
    for (float x : {s.ptsperunit, s.fixed, s.indent})
        if (!sane(x)) return false;
    // The beam slopes divide by the natural width; the columns are scaled
    // by a power of the note lengths, with an exponent of 0 to 0.9.
    if (!(sane(s.natwidth) && s.natwidth >= min_width) || !(sane(s.scale) && s.scale >= min_width) ||
        !(s.alpha >= 0.0f && s.alpha <= max_alpha))
        return false;
    return s.classmask >= 0 && s.classmask < class_mask_end && next + s.nbars <= count_bound;
}

// Reads every record front to back and checks it as it comes, keeping none of
// the systems: the check takes no more memory for a long score than a short one.
kor::LayoutHead checked_records(std::istream& in) {
    kor::LayoutHead head;
    long long next = 1;
    kor::read_layout_records(
        in,
        [&head](const kor::LayoutHead& h, const kor::LayoutSizes& sizes,
                const std::vector<kor::PageRecord>& pages) {
            if (!head_sound(h) || !pages_sound(sizes, pages)) kor::layout_damaged(kor::layout_file_name);
            head = h;
        },
        [&next](const kor::SystemRecord& s) {
            if (!system_sound(s, next)) kor::layout_damaged(kor::layout_file_name);
            next += s.nbars;
        });
    return head;
}

[[noreturn]] void not_this_score(const std::string& score) {
    kor::error_stop(std::string("The layout in ") + kor::layout_file_name + " does not match " + score +
                    ": run kora again");
}

}  // namespace

kor::LayoutHead checked_layout_head(std::istream& in) { return checked_records(in); }

bool figure_flag_of(const std::string& text) {
    std::istringstream in(text);
    std::string word, more;
    if (!(in >> word) || (word != "0" && word != "1") || (in >> more))
        kor::layout_damaged(kor::figure_file_name);
    return word == "1";
}

void check_layout_not_older(const std::string& score) {
    namespace fs = std::filesystem;
    std::error_code score_ec, layout_ec;
    const auto saved = fs::last_write_time(score, score_ec);
    const auto laid_out = fs::last_write_time(kor::layout_file_name, layout_ec);
    if (!score_ec && !layout_ec && saved > laid_out) not_this_score(score);
}

void check_layout_music_size(const kor::LayoutHead& h, const ScoreState& sc) {
    const float size = static_cast<float>(sc.musicpts);
    if (!same(h.s1, size * 0.3f) || !same(h.s2, size * 0.38f) || !same(h.s3, size * 0.3f))
        not_this_score(input_name(sc));
}

void check_layout_start_key(const ScoreState& sc, const BlockCommands& cmd) {
    if (sc.curkey != (cmd.transposed ? cmd.transposedkey : sc.keysig)) not_this_score(input_name(sc));
}

void check_bars_placed(const ScoreState& sc) {
    const bool all_systems = sc.isys == sc.nsyst;
    if (!all_systems || sc.ibarcnt != sc.nextsysbar + sc.sysbars - 1) not_this_score(input_name(sc));
}

}  // namespace korb
