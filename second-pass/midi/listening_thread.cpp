#include "second-pass/midi/listening_thread.hpp"

#include <utility>

namespace korb::midi {

namespace {

// The blocks waiting that wake the thread once `heard` blocks are heard: the first
// block at once, so that the thread is under way before the ring can fill.
unsigned wake_at(unsigned heard) { return heard == 0 ? 1 : ListeningThread::batch; }

}  // namespace

ListeningThread::ListeningThread(int tempo) {
    score_.tempo = tempo;
    thread_ = std::thread([this] { listen(); });
}

ListeningThread::~ListeningThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        abandoned_.store(true);
    }
    filled_.notify_one();
    join();
}

BlockCopy& ListeningThread::next_copy() {
    const unsigned handed = handed_.load(std::memory_order_relaxed);
    if (handed - heard_seen_ >= slots) heard_seen_ = heard_.load();
    if (handed - heard_seen_ >= slots && !failed_.load()) {
        std::unique_lock<std::mutex> lock(mutex_);
        engraver_asleep_.store(true);
        filled_.notify_one();   // the thread may still sleep, its last wake-up not given
        freed_.wait(lock, [&] { return handed - (heard_seen_ = heard_.load()) < slots || failed_.load(); });
        engraver_asleep_.store(false);
    }
    if (failed_.load()) std::rethrow_exception(failure_);
    return copies_[handed % slots];
}

// The thread sleeps only while fewer than a batch of blocks wait: it is woken when
// the batch is full, not for every block.
void ListeningThread::hand_over() {
    const unsigned handed = handed_.load(std::memory_order_relaxed) + 1;
    handed_.store(handed);
    if (!listener_asleep_.load()) return;
    const unsigned heard = heard_.load();
    if (handed - heard >= wake_at(heard)) wake_listener();
}

// Not while the thread holds the lock (it is going to sleep, or was stopped on its
// way): then a later block wakes it, or the last, or the ring once it is full.
void ListeningThread::wake_listener() {
    std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    lock.unlock();
    filled_.notify_one();
}

void ListeningThread::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    filled_.notify_one();
}

MidiWriter& ListeningThread::finish() {
    close();
    join();
    if (failure_) std::rethrow_exception(failure_);
    return *writer_;
}

void ListeningThread::join() {
    if (thread_.joinable()) thread_.join();
}

bool ListeningThread::abandoned() { return abandoned_.load(); }

bool ListeningThread::take(int& slot) {
    const unsigned heard = heard_.load(std::memory_order_relaxed);
    if (handed_seen_ == heard) handed_seen_ = handed_.load();
    if (handed_seen_ == heard) {
        std::unique_lock<std::mutex> lock(mutex_);
        listener_asleep_.store(true);
        filled_.wait(lock, [&] { return (handed_seen_ = handed_.load()) - heard >= wake_at(heard) || closed_ || abandoned_; });
        listener_asleep_.store(false);
    }
    if (handed_seen_ == heard) return false;   // closed, and every block heard
    slot = static_cast<int>(heard % slots);
    return !abandoned();
}

void ListeningThread::release() {
    heard_.store(heard_.load(std::memory_order_relaxed) + 1);
    if (engraver_asleep_.load()) {
        { const std::lock_guard<std::mutex> lock(mutex_); }
        freed_.notify_one();
    }
}

void ListeningThread::listen() {
    try {
        for (int slot = 0; take(slot); release()) {
            listener_.hear(score_, copies_[static_cast<std::size_t>(slot)]);
            if (!writer_) writer_.emplace(score_);
            writer_->play(score_, false);
        }
        if (abandoned()) return;
        if (!writer_) writer_.emplace(score_);
        writer_->play(score_, true);
        score_ = MidiScore{};   // its notes leave memory here, not on the engraving's thread
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
            failed_.store(true);
        }
        freed_.notify_one();
    }
}

}  // namespace korb::midi
