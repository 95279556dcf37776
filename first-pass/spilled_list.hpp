// A list that grows at its end and is read anywhere, kept in an unnamed
// scratch file but for a few blocks in memory: the bars and time steps of a
// long score wait there for the line layout at the end of the run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/scratch_file.hpp"

namespace kora {

// Blocks of equal size in a scratch file, gone when closed. A file that
// cannot be made, written or read stops the run.
class ScratchBlocks {
public:
    explicit ScratchBlocks(std::size_t block_bytes) : block_bytes_(block_bytes) {}

    void append(const void* block);                      // becomes block number count() - 1
    void read(std::int64_t index, void* block) const;    // a block appended before
    std::int64_t count() const { return count_; }

private:
    std::size_t block_bytes_;
    mutable kor::ScratchFile file_;   // reading moves its file position
    std::int64_t count_ = 0;
};

template <class T>
class SpilledList {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    static constexpr std::int64_t block_items = 4096;

    void push_back(const T& item) {
        tail_.push_back(item);
        if (static_cast<std::int64_t>(tail_.size()) < block_items) return;
        file_.append(tail_.data());
        tail_.clear();
    }

    std::int64_t size() const { return file_.count() * block_items + static_cast<std::int64_t>(tail_.size()); }

    // Item i (0-based, below size()). Reading in order, or back and forth
    // within two neighbouring blocks, reads each block from the file once.
    T operator[](std::int64_t i) const {
        const std::int64_t block = i / block_items;
        if (block == file_.count()) return tail_[i % block_items];
        Cached& c = cache_[block % 2];
        if (c.block != block) {
            c.items.resize(block_items);
            file_.read(block, c.items.data());
            c.block = block;
        }
        return c.items[i % block_items];
    }

private:
    struct Cached {
        std::int64_t block = -1;
        std::vector<T> items;
    };
    ScratchBlocks file_{sizeof(T) * block_items};
    std::vector<T> tail_;   // the items after the last full block
    mutable std::array<Cached, 2> cache_;   // even and odd blocks read back
};

}  // namespace kora
