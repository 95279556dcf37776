// Music read by the block reader and engraved bar by bar, in process: the
// TeX lines of each bar, and the slur state left between bars and blocks.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "second-pass/beams/beam_grouping.hpp"
#include "second-pass/driver/block_loop.hpp"
#include "second-pass/engrave/bar_grid.hpp"
#include "second-pass/engrave/engrave_bar.hpp"
#include "second-pass/reader/read_block.hpp"
#include "second-pass/state/korb_state.hpp"

namespace musictest {

using Lines = std::vector<std::string>;

class Music {
public:
    // nv staves in treble clef, all of one instrument per staff, 4/4; the
    // system has natural units of ptsperunit points.
    explicit Music(const std::string& text, int nv = 1, float ptsperunit = 10.0f)
        : st_(std::make_unique<korb::KorbState>()), input_(text), redirect_(keys_, console_) {
        korb::ScoreState& sc = st_->score;
        sc.nv = sc.noinst = nv;
        for (int iv = 1; iv <= nv; ++iv) {
            sc.nstaves[iv] = 1;
            sc.cleflet[iv] = 't';
            sc.staffsep[iv] = '&';
        }
        sc.musicpts = 20;
        sc.headwidth = sc.extrapts = 6.0f;
        sc.afterruleskip = 1.0f;
        sc.spacefac = 1.0f;
        sc.spacexp = 0.0f;
        sc.ptsperunit = ptsperunit;
        sc.slopefac = 1.0f;
        st_->notes.rd.input = &input_;
    }

    korb::KorbState& st() { return *st_; }

    // Reads the next block; false at the end of the input.
    bool block() {
        korb::begin_block(*st_);
        for (int iv = 1; iv <= st_->score.nv; ++iv) korb::staff_reset(*st_, iv);
        bool reading = true;
        while (reading && !st_->score.eoi) korb::read_symbol(*st_, reading);
        bar_ = 0;
        return !st_->score.eoi;
    }

    // Engraves the next bar of the block and returns the lines it wrote.
    Lines bar() {
        const std::size_t from = st_->out.mainlines.size();
        ++bar_;
        if (bar_ > 1) korb::move_bar_to_front(*st_, bar_);
        korb::build_bar_grid(*st_, bar_);
        korb::group_beams(*st_, bar_);
        korb::engrave_bar(*st_, bar_, bar_ == st_->notes.blockbar);
        st_->score.firstblock = false;
        return Lines(st_->out.mainlines.begin() + static_cast<std::ptrdiff_t>(from), st_->out.mainlines.end());
    }

    // The block's bars, read and engraved; the exit status of a stop, else 0.
    int run(Lines& lines) {
        try {
            while (block())
                for (int b = 1; b <= st_->notes.blockbar; ++b)
                    for (const std::string& l : bar()) lines.push_back(l);
        } catch (const kor::RunStop& stop) {
            return stop.status;
        }
        return 0;
    }

    std::string console() const { return console_.str(); }

private:
    std::unique_ptr<korb::KorbState> st_;
    std::istringstream input_;
    std::istringstream keys_;
    std::ostringstream console_;
    kor::ConsoleRedirect redirect_;
    int bar_ = 0;
};

// All the lines as one text, to look for pieces that a line break may fall in.
inline std::string joined(const Lines& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

}  // namespace musictest
