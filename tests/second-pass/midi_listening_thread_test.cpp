// The listener on its own thread: it hears the blocks in the order they are handed
// over, through every turn of its few copies, and a run that stops leaves it cleanly.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "second-pass/midi/hear_block.hpp"
#include "second-pass/midi/listening_thread.hpp"
#include "second-pass/midi/write_midi.hpp"

namespace {

using namespace korb;
using namespace korb::midi;

// One bar of four quarter notes on one staff, rising from pitch level `from`.
void one_bar(int from, BlockCopy& block) {
    NoteRecords nr;
    SlurState slurs;
    nr.nvmx[1] = 1;
    nr.nn[1] = 4;
    for (int n = 1; n <= 4; ++n) {
        nr.notedur[1][n] = 16;
        nr.pitchlev[1][n] = from + n;
    }
    nr.blockbar = 1;
    nr.barend[1][1] = 4;
    copy_block(nr, slurs, block);
    block.ctx = BlockContext{};
    block.ctx.staff_instrument[1] = 1;
    block.ctx.instrument_names = {"Violin"};
}

constexpr int blocks = 50;   // several turns of the thread's copies

int level_of_block(int b) { return 22 + b % 13; }

TEST(MidiListeningThread, HearsEveryBlockInOrder) {
    BlockListener listener;
    MidiScore score;
    BlockCopy block;
    for (int b = 0; b < blocks; ++b) {
        one_bar(level_of_block(b), block);
        listener.hear(score, block);
    }
    ASSERT_EQ(score.bars.notes_size(), 4u * blocks);
    std::ostringstream direct;
    ASSERT_TRUE(put_midi_file(direct, score));

    ListeningThread thread(default_tempo);
    for (int b = 0; b < blocks; ++b) {
        one_bar(level_of_block(b), thread.next_copy());
        thread.hand_over();
    }
    std::ostringstream file;
    EXPECT_TRUE(thread.finish().write_file(file));
    EXPECT_EQ(file.str(), direct.str());
}

TEST(MidiListeningThread, EmptyScoreStillMakesAFile) {
    ListeningThread thread(default_tempo);
    std::ostringstream file;
    EXPECT_TRUE(thread.finish().write_file(file));
    EXPECT_EQ(file.str().substr(0, 4), "MThd");
}

TEST(MidiListeningThread, StoppedRunLeavesTheThread) {
    for (int handed : {0, 3, blocks}) {
        ListeningThread thread(default_tempo);
        for (int b = 0; b < handed; ++b) {
            one_bar(level_of_block(b), thread.next_copy());
            thread.hand_over();
        }
        if (handed == 3) thread.close();
    }   // destroyed without finish: joined, nothing left running
}

}  // namespace
