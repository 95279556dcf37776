#include "first-pass/run_kora.hpp"

#include <algorithm>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/guarded_run.hpp"
#include "common/score_folder.hpp"
#include "first-pass/checksym.hpp"
#include "first-pass/error_report.hpp"
#include "first-pass/kora_state.hpp"
#include "first-pass/layout.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kora {

namespace {

constexpr int basename_len = 24;   // the longest basename the prompt takes

// The basename as typed: what stands before a first blank, less a final
// ".kor". A name the 24-character field cannot hold, one with any other dot
// ("my.song" or "my.song.kor" would otherwise open "my.kor"), or none at all,
// stops the run.
std::string basename_of(std::string typed) {
    const auto blank = typed.find_first_of(" \t");
    if (blank != std::string::npos) typed.resize(blank);
    const auto dot = typed.find('.');
    const bool dotted = dot != std::string::npos && typed.compare(dot, std::string::npos, ".kor") != 0;
    const std::string as_typed = typed;
    if (dot != std::string::npos) typed.resize(dot);
    if (typed.empty()) kor::error_stop("No basename was given");
    if (dotted || typed.size() > basename_len)
        kor::error_stop("A basename has no dots and at most 24 characters: \"" + as_typed + "\"");
    return typed;
}

// The basename given on the command line, or else typed at the prompt.
void start_up(KoraState& ks, const std::optional<std::string>& given) {
    kor::console().line("");
    kor::console().line(banner);
    kor::console().line("");
    write_error_file(0);
    remove_layout_files();
    ks.bars.iprogcol = 81;
    std::string typed;
    if (given) {
        typed = *given;
    } else {
        kor::console().line("Please type a basename (<9 characters, no dots): ");
        kor::console().readline(typed);
    }
    ks.basename = basename_of(typed);
    const std::string name = ks.basename + ".kor";
    if (kor::is_folder(name)) kor::error_stop("\"" + name + "\" is a folder, not a score");
    if (!open_source(ks.src, name)) kor::error_stop("Cannot open the input file \"" + name + "\"");
}

void read_score_header(KoraState& ks) {
    read_header(ks.src, ks.hdr);
    ks.hdr.key_at_start = ks.hdr.keysig;
    meter_lengths(ks.hdr);
    const bool pickup = ks.hdr.pickuplen > 0;
    ks.blk.lenbar_now = pickup ? ks.hdr.pickuplen : ks.hdr.lenbar;
    ks.bars.baroffset = pickup ? 1 : 0;
    ks.bars.ibarcnt = 0;
    ks.blk.first_block = true;
    ks.src.icol = line_len;
    // Reports raised inside the reader (macros) name the bar being read.
    ks.src.bar_now = [&ks] { return bar_being_read(ks); };
}

// The notes of bar b of the block, every voice: staves in order, each staff's
// first voice, then its second.
void bar_notes(const KoraState& ks, int b, std::vector<VoiceDurations>& voices) {
    voices.clear();
    for (int i = 1; i <= ks.hdr.nv && i <= max_staves; ++i) {
        for (int k = 1; k <= 2; ++k) {
            const int ivx = ks.blk.voice_of(i, k);
            if (ivx >= 1 && ivx <= max_voices) voices.push_back(ks.blk.bar_durations(ivx, b));
        }
    }
}

// The length of bar b of the block just read: in the first block of a piece
// with a pickup, the pickup bar and then whole bars of the header's meter.
int bar_length(const KoraState& ks, int b) {
    if (ks.blk.first_block && ks.hdr.pickuplen > 0) return b == 1 ? ks.hdr.pickuplen : ks.hdr.lenbar;
    return ks.blk.lenbar_now;
}

// Counts, shows and measures each bar of the block just read.
void finish_block(KoraState& ks) {
    BarCount& bars = ks.bars;
    BlockState& blk = ks.blk;
    std::vector<VoiceDurations> voices;
    for (int b = 1; b <= blk.nbars; ++b) {
        bars.ibarcnt += 1;
        if (b == 1 && blk.began_with_meter) ks.lay.bar_at(bars.ibarcnt).meterchange = true;
        if (b == blk.mrest_bar) {
            const int first = bars.ibarcnt - bars.baroffset;
            print_multibar_rest(bars, first, first + blk.mrest_len - 1);
            bars.baroffset += 1 - blk.mrest_len;
        } else {
            print_bar_number(bars, bars.ibarcnt - bars.baroffset);
        }
        bar_notes(ks, b, voices);
        measurebar(ks.lay, bars.ibarcnt, voices, bar_length(ks, b));
    }
    if (blk.nbars > 0) blk.first_block = false;   // a block of settings only leaves the pickup to the next
    blk.began_with_meter = false;
}

// Systems per page when the program chooses the pages, by the number of staves.
int systems_per_page(int nv) {
    constexpr int per_page[] = {12, 12, 7, 5, 3};
    return nv >= 5 ? 2 : per_page[nv < 1 ? 1 : nv];
}

void check_systems(KoraState& ks) {
    HeaderValues& hdr = ks.hdr;
    const int ibarcnt = ks.bars.ibarcnt;
    if (hdr.npages == 0) {
        if (hdr.nsyst == 0) kor::error_stop("When npages=0, must set nsyst=bars/syst, not 0");
        hdr.nsyst = (ibarcnt - 1) / hdr.nsyst + 1;
        hdr.npages = (hdr.nsyst - 1) / systems_per_page(hdr.nv) + 1;
        // A page break forced on a later page asks for that many pages at least.
        for (const PageBreak& forced : ks.lay.pagebreaks) hdr.npages = std::max(hdr.npages, forced.page);
    }
    if (ibarcnt < hdr.nsyst) {
        kor::console().line("");
        kor::console().line("nsyst,ibarcnt:" + kor::free_int(hdr.nsyst) + kor::free_int(ibarcnt));
        kor::error_stop("There are more systems than bars.");
    }
}

// 1 when the input holds figures that were not switched off.
int figure_flag(const KoraState& ks) { return ks.blk.figflag; }

void end_of_run(KoraState& ks) {
    warn_open_slurs(ks.slurs, ks.bars.ibarcnt - ks.bars.baroffset);
    check_systems(ks);
    write_layout_files(ks.lay, ks.hdr, ks.basename, figure_flag(ks));
    kor::console().line("");
    kor::console().line("Done with first pass.  Now run korb.");
}

void first_pass(KoraState& ks, const std::optional<std::string>& given) {
    start_up(ks, given);
    read_score_header(ks);
    for (;;) {
        ks.blk.start_block(ks.hdr.nv);
        while (ks.blk.block_continues) {
            if (!checksym(ks)) {
                // Lines already read for this block would otherwise be lost unseen.
                if (ks.blk.iv != 1 || ks.blk.ivx != 1)
                    kor::error_stop("The input file ended in the middle of an input block");
                return end_of_run(ks);
            }
        }
        finish_block(ks);
    }
}

}  // namespace

int run_kora(const std::optional<std::string>& basename) {
    return kor::guarded_run([&basename](kor::ProgressConsole& progress) {
        auto ks = std::make_unique<KoraState>();
        ks->bars.progress = &progress;
        first_pass(*ks, basename);
    });
}

}  // namespace kora
