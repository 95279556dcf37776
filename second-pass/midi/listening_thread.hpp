// The MIDI listener and writer on a thread of their own: the blocks are handed over
// as copies, a few at a time, and heard into the score while the engraving goes on;
// after the last block the score is played out into the bytes of the .mid file.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "second-pass/midi/block_copy.hpp"
#include "second-pass/midi/hear_block.hpp"
#include "second-pass/midi/midi_score.hpp"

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
    // No more blocks come: the thread goes on to build the file.
    void close();
    // Waits for the file and returns its bytes, in pieces. Rethrows what stopped the
    // listener or the writer. Call once, after the last block.
    const std::vector<std::string>& finish();

private:
    static constexpr int slots = 128; // blocks waiting at most: the copies stay few
    static constexpr int batch = 64;  // blocks that wake the thread: it sleeps seldom

    void listen();
    bool take(int& slot);       // waits for a block; false once there are no more
    void release();             // the block at the front is heard
    bool abandoned();
    void join();

    // The copies go round a ring: the engraving fills copy handed_ % slots, the
    // thread hears copy heard_ % slots. Each side moves only its own count, so a
    // block changes hands without a lock; a side takes the lock only to sleep, and
    // the other wakes it only when it sleeps.
    MidiScore score_;
    BlockListener listener_;
    std::array<BlockCopy, slots> copies_;
    std::atomic<unsigned> handed_{0};           // blocks handed over
    std::atomic<unsigned> heard_{0};            // blocks heard
    std::atomic<bool> listener_asleep_{false};  // the thread waits for blocks
    std::atomic<bool> engraver_asleep_{false};  // the engraving waits for a free copy
    std::atomic<bool> failed_{false};           // failure_ is set
    std::mutex mutex_;
    std::condition_variable filled_;   // a batch of blocks was handed over, or the end came
    std::condition_variable freed_;    // a copy is free again, or the listener failed
    bool closed_ = false;              // no more blocks come
    std::atomic<bool> abandoned_{false};   // the run stopped: hear nothing more
    std::exception_ptr failure_;       // what stopped the listener
    std::vector<std::string> file_;    // the bytes of the .mid file, once built
    std::thread thread_;
};

}  // namespace korb::midi
