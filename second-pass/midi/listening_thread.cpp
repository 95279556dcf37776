#include "second-pass/midi/listening_thread.hpp"

#include <algorithm>
#include <optional>
#include <ostream>
#include <streambuf>
#include <utility>

#include "second-pass/midi/write_midi.hpp"

namespace korb::midi {

namespace {

// The bytes of a file in pieces, so that a long file is never copied as it grows.
class FileBytes : public std::streambuf {
public:
    std::vector<std::string> pieces;

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        const auto count = static_cast<std::size_t>(n);
        if (pieces.empty() || pieces.back().size() + count > pieces.back().capacity()) {
            pieces.emplace_back();
            pieces.back().reserve(std::max(count, piece_size));
        }
        pieces.back().append(s, count);
        return n;
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        xsputn(&byte, 1);
        return c;
    }

private:
    static constexpr std::size_t piece_size = 64 * 1024;
};

}  // namespace

ListeningThread::ListeningThread(int tempo) {
    score_.tempo = tempo;
    thread_ = std::thread([this] { listen(); });
}

ListeningThread::~ListeningThread() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        abandoned_ = true;
    }
    filled_.notify_one();
    join();
}

BlockCopy& ListeningThread::next_copy() {
    std::unique_lock<std::mutex> lock(mutex_);
    freed_.wait(lock, [this] { return waiting_ < slots || failure_; });
    if (failure_) std::rethrow_exception(failure_);
    return copies_[static_cast<std::size_t>((front_ + waiting_) % slots)];
}

// The thread sleeps only while fewer than a batch of blocks wait: it is woken when
// the batch is full, not for every block.
void ListeningThread::hand_over() {
    bool wake = false;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        wake = ++waiting_ == batch;
    }
    if (wake) filled_.notify_one();
}

void ListeningThread::close() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
    }
    filled_.notify_one();
}

const std::vector<std::string>& ListeningThread::finish() {
    close();
    join();
    if (failure_) std::rethrow_exception(failure_);
    return file_;
}

void ListeningThread::join() {
    if (thread_.joinable()) thread_.join();
}

bool ListeningThread::abandoned() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

bool ListeningThread::take(int& slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (waiting_ == 0) filled_.wait(lock, [this] { return waiting_ >= batch || closed_ || abandoned_; });
    if (abandoned_ || waiting_ == 0) return false;
    slot = front_;
    return true;
}

void ListeningThread::release() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        front_ = (front_ + 1) % slots;
        --waiting_;
    }
    freed_.notify_one();
}

void ListeningThread::listen() {
    try {
        std::optional<MidiWriter> writer;   // begun with the first block, which names the instruments
        for (int slot = 0; take(slot); release()) {
            listener_.hear(score_, copies_[static_cast<std::size_t>(slot)]);
            if (!writer) writer.emplace(score_);
            writer->play(score_, false);
        }
        if (abandoned()) return;
        if (!writer) writer.emplace(score_);
        writer->play(score_, true);
        FileBytes bytes;
        std::ostream file(&bytes);
        writer->put(file);
        file_ = std::move(bytes.pieces);
        score_ = MidiScore{};   // its notes leave memory here, not on the engraving's thread
    } catch (...) {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            failure_ = std::current_exception();
        }
        freed_.notify_one();
    }
}

}  // namespace korb::midi
