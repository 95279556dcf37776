#include "first-pass/spilled_list.hpp"

#include "common/console.hpp"

namespace kora {

ScratchBlocks::~ScratchBlocks() {
    if (file_ != nullptr) std::fclose(file_);
}

void ScratchBlocks::append(const void* block) {
    if (file_ == nullptr) file_ = std::tmpfile();
    if (file_ == nullptr || std::fseek(file_, 0, SEEK_END) != 0 ||
        std::fwrite(block, 1, block_bytes_, file_) != block_bytes_)
        kor::error_stop("Cannot write the scratch file of the layout");
    ++count_;
}

void ScratchBlocks::read(std::int64_t index, void* block) const {
    const auto at = static_cast<long>(index * static_cast<std::int64_t>(block_bytes_));
    if (file_ == nullptr || std::fseek(file_, at, SEEK_SET) != 0 ||
        std::fread(block, 1, block_bytes_, file_) != block_bytes_)
        kor::error_stop("Cannot read the scratch file of the layout");
}

}  // namespace kora
