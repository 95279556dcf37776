/*
 * Stores equal-sized blocks back to back, so a block's number alone gives its byte position in the
 * scratch file.
 */
#include "first-pass/spilled_list.hpp"

#include <string_view>

#include "common/console.hpp"

namespace kora {

void ScratchBlocks::append(const void* block) {
    file_.write(std::string_view(static_cast<const char*>(block), block_bytes_));
    if (file_.failed()) kor::error_stop("Cannot write the scratch file of the layout");
    ++count_;
}

void ScratchBlocks::read(std::int64_t index, void* block) const {
    // With blocks of 100 bytes, block 3 starts at byte 300.
    const auto at = static_cast<std::size_t>(index) * block_bytes_;
    if (!file_.read(at, block_bytes_, static_cast<char*>(block)))
        kor::error_stop("Cannot read the scratch file of the layout");
}

}  // namespace kora
