#include "first-pass/line_ends.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"

namespace kora {

namespace {

const VoiceLine& current_line(const SymbolCursor& cur) { return cur.ks.blk.voice[cur.ks.blk.ivx]; }

// The time of the line must fill whole bars, and as many as the first line.
void check_line_time(SymbolCursor& cur) {
    const BlockState& blk = cur.ks.blk;
    const int len = blk.lenbar_now;
    const int time = current_line(cur).itsofar;
    if (len <= 0 || time % len != 0) {
        cur.warn_at("Block duration not divisible by lenbar!", cur.col());
        kor::error_stop("lenbar is" + kor::free_int(len));
    }
    const int first = blk.voice[1].itsofar;
    if (blk.ivx != 1 && time != first) {
        kor::console().line("");
        kor::console().line("# of bars in voice 1, current voice:" + kor::free_int(first / len) +
                            kor::free_int(time / len));
        cur.fail("Block duration not equal to voice 1!");
    }
}

// The next line of the block: voice index ivx on staff iv.
void start_line(KoraState& ks, int iv, int ivx) {
    BlockState& blk = ks.blk;
    blk.iv = iv;
    blk.ivx = ivx;
    blk.voice[ivx].clear();
    blk.begin_voice(ivx);
    blk.nbars = 0;
    if (blk.first_block && ks.hdr.pickuplen > 0) blk.lenbar_now = ks.hdr.pickuplen;
}

// "//": the line after is the second voice of the same staff.
void start_second_voice(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    if (blk.ivx != blk.iv) cur.fail("Only two lines of music allowed per staff!");
    if (blk.nvoices + 1 > max_voices) {
        kor::error_stop("Cannot have more than" + kor::iw(max_voices, 3) + " lines of music at once");
    }
    blk.nvoices += 1;
    blk.nvmx[blk.iv] = 2;
    blk.ivmx2[blk.iv] = blk.nvoices;
    start_line(cur.ks, blk.iv, blk.nvoices);
}

}  // namespace

void bar_line_marker(SymbolCursor& cur) {
    const int len = cur.ks.blk.lenbar_now;
    if (len <= 0 || current_line(cur).itsofar % len != 0) cur.fail("Bar line marker out of place!");
    if (cur.ks.blk.shift_on) cur.fail("Bar ended with user-defined shift still on!");
}

void end_of_line(SymbolCursor& cur) {
    BlockState& blk = cur.ks.blk;
    if (blk.beam_open) cur.fail("Block ended with forced beam open!");
    if (blk.shift_on) cur.fail("Bar ended with user-defined shift still on!");
    if (blk.clef_last) cur.fail("May not enter clef at end of input block!");
    if (blk.grace_waiting) cur.fail("Grace notes must be followed by their note in the same line!");
    check_line_time(cur);
    // A "/" in the last column of a line has a blank after it.
    const char after = cur.ahead();
    if (after != ' ') {
        start_second_voice(cur);
    } else if (blk.iv >= cur.ks.hdr.nv) {
        blk.block_continues = false;
    } else {
        start_line(cur.ks, blk.iv + 1, blk.iv + 1);
    }
    cur.ks.src.icol = line_len;   // the rest of the line is not read
}

}  // namespace kora
