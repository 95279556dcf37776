// The MIDI listener and writer on a thread of their own: the blocks are handed over
// as copies, a few at a time, heard into the score and played out bar by bar into
// the tracks of the .mid file while the engraving goes on; after the last block only
// the last bars are left to play.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include "second-pass/midi/block_copy.hpp"
#include "second-pass/midi/hear_block.hpp"
#include "second-pass/midi/midi_score.hpp"
#include "second-pass/midi/write_midi.hpp"

namespace korb::midi {

class ListeningThread {
public:
    explicit ListeningThread(int tempo);
    // Stops hearing and waits for the thread; the blocks not yet heard are dropped.
    ~ListeningThread();
    ListeningThread(const ListeningThread&) = delete;
    ListeningThread& operator=(const ListeningThread&) = delete;

    // A copy to fill with the next block, once the thread has one free. Rethrows
    // what stopped the listener.
    BlockCopy& next_copy();
    // Gives the filled copy to the thread.
    void hand_over();
    // No more blocks come: the thread goes on to play the last bars.
    void close();
    // Waits for every bar to be played and returns the writer, ready to write the
    // file. Rethrows what stopped the listener or the writer. Call once, after the
    // last block.
    MidiWriter& finish();

    static constexpr unsigned batch = 32;   // blocks that wake the thread: it sleeps seldom

private:
    static constexpr int slots = 64;   // blocks waiting at most: the copies stay few

    void listen();
    void wake_listener();       // a batch waits for the thread
    bool take(int& slot);       // waits for a block; false once there are no more
    void release();             // the block at the front is heard
    bool abandoned();
    void join();

    // The copies go round a ring: the engraving fills copy handed_ % slots, the
    // thread hears copy heard_ % slots. Each side moves only its own count, so a
    // block changes hands without a lock; a side takes the lock only to sleep, and
    // the other wakes it only when it sleeps. What one side writes lies apart from
    // what the other writes, and each reads the other's count only when its own
    // view of it runs out.
    static constexpr std::size_t line = 64;   // bytes of a cache line
    MidiScore score_;
    BlockListener listener_;
    std::array<BlockCopy, slots> copies_;
    // Written by the engraving:
    alignas(line) std::atomic<unsigned> handed_{0};   // blocks handed over
    unsigned heard_seen_ = 0;                         // heard_ as the engraving last read it
    alignas(line) std::atomic<bool> engraver_asleep_{false};   // it waits for a free copy
    // Written by the thread:
    alignas(line) std::atomic<unsigned> heard_{0};    // blocks heard
    unsigned handed_seen_ = 0;                        // handed_ as the thread last read it
    alignas(line) std::atomic<bool> listener_asleep_{false};   // it waits for blocks
    // Written once:
    alignas(line) std::atomic<bool> failed_{false};   // failure_ is set
    std::atomic<bool> abandoned_{false};              // the run stopped: hear nothing more
    alignas(line) std::mutex mutex_;
    std::condition_variable filled_;   // a batch of blocks was handed over, or the end came
    std::condition_variable freed_;    // a copy is free again, or the listener failed
    bool closed_ = false;              // no more blocks come
    std::exception_ptr failure_;       // what stopped the listener
    std::optional<MidiWriter> writer_;   // begun with the first block, which names the instruments
    std::thread thread_;
};

}  // namespace korb::midi
