// A small stand-in for the first pass's block loop: a header state, the input
// text of one or more blocks, and what the checker printed and recorded.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/console.hpp"
#include "first-pass/checksym.hpp"
#include "first-pass/kora_state.hpp"
#include "first-pass/source_reader.hpp"
#include "support/test_dirs.hpp"

namespace kora {

struct Checked {
    int status = 0;           // 0: the input was read to its end
    std::string out;          // console text
    int blocks = 0;           // blocks completed
    std::vector<int> bars;    // bars of each completed block
    // durs[k][ivx]: the note durations of voice ivx in completed block k (from 0).
    std::vector<std::vector<std::vector<int>>> durs;
    std::vector<std::pair<int, int>> mrests;   // per block: multibar rest bar and length
    // voice1_bars[k][b - 1]: the durations of bar b of voice 1 in block k, as the
    // bar measurement reads them.
    std::vector<std::vector<std::vector<int>>> voice1_bars;

    // The report's head line, "ERROR in line ...", or "" when none.
    std::string error() const {
        const auto at = out.find("ERROR in line ");
        return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
    }
    // The column of the "v" marker above the reported line, 0 when none.
    int column() const {
        const auto at = out.find("ERROR in line ");
        if (at == std::string::npos) return 0;
        const auto start = out.find('\n', at) + 1;
        return static_cast<int>(out.find('v', start) - start) + 1;
    }
    bool has_line(const std::string& line) const {
        return ("\n" + out + "\n").find("\n" + line + "\n") != std::string::npos;
    }
};

class CheckerTest : public ::testing::Test {
protected:
    kortest::ScratchDir dir;
    std::unique_ptr<KoraState> ks = std::make_unique<KoraState>();

    // A 4/4 score of nv staves; a pickup of `pickup` beats.
    void header(int nv = 1, int lenbar = 64, int pickuplen = 0) {
        ks->hdr.nv = nv;
        ks->hdr.lenbar = lenbar;
        ks->hdr.pickuplen = pickuplen;
        ks->hdr.musicpts = 20;
        ks->bars.baroffset = pickuplen > 0 ? 1 : 0;
        ks->blk.lenbar_now = pickuplen > 0 ? pickuplen : lenbar;
    }

    // Reads the blocks as the driver does, counting bars after each block.
    Checked check(const std::string& text, const std::string& answers = "") {
        Checked result;
        std::istringstream input(text), typed(answers);
        std::ostringstream out;
        kor::ConsoleRedirect redirect(typed, out);
        attach_source(ks->src, input);
        ks->src.bar_now = [this] { return bar_being_read(*ks); };
        try {
            for (;;) {
                ks->blk.start_block(ks->hdr.nv);
                bool more = true;
                while (more && ks->blk.block_continues) more = checksym(*ks);
                if (!more) break;
                result.blocks += 1;
                result.bars.push_back(ks->blk.nbars);
                result.durs.push_back(all_durations());
                result.mrests.emplace_back(ks->blk.mrest_bar, ks->blk.mrest_len);
                result.voice1_bars.emplace_back();
                for (int b = 1; b <= ks->blk.nbars; ++b) {
                    const auto bar = ks->blk.bar_durations(1, b);
                    result.voice1_bars.back().emplace_back(bar.begin(), bar.end());
                }
                ks->bars.ibarcnt += ks->blk.nbars;
                ks->blk.first_block = false;
            }
        } catch (const kor::RunStop& stop) {
            result.status = stop.status;
        }
        result.out = out.str();
        return result;
    }

    // The durations of every voice index of the block just read.
    std::vector<std::vector<int>> all_durations() const {
        std::vector<std::vector<int>> voices(max_voices + 1);
        for (int ivx = 1; ivx <= max_voices; ++ivx) {
            const VoiceLine& v = ks->blk.voice[ivx];
            voices[ivx].assign(v.nodur.begin() + 1, v.nodur.begin() + 1 + v.nnl);
        }
        return voices;
    }
};

// One error each: the report's head line and, when not 0, the marked column.
struct ErrorCase {
    const char* input;
    const char* head;   // the report's head line
    int column;
};

class CheckerErrors : public CheckerTest {
protected:
    void expect(const std::vector<ErrorCase>& cases, int nv = 1, int pickuplen = 0) {
        for (const ErrorCase& c : cases) {
            ks = std::make_unique<KoraState>();
            header(nv, 64, pickuplen);
            const Checked r = check(c.input);
            EXPECT_EQ(r.status, 1) << c.input;
            EXPECT_EQ(r.error(), c.head) << c.input << "\n" << r.out;
            if (c.column > 0) {
                EXPECT_EQ(r.column(), c.column) << c.input;
            }
        }
    }

    // Inputs read to their end without a report.
    void accept(const std::vector<const char*>& inputs, int nv = 1) {
        for (const char* input : inputs) {
            ks = std::make_unique<KoraState>();
            header(nv);
            const Checked r = check(input);
            EXPECT_EQ(r.status, 0) << input << "\n" << r.out;
            EXPECT_EQ(r.error(), "") << input;
        }
    }
};

}  // namespace kora
