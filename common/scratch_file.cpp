/*
 * Collects bytes in a buffer and moves them to a temporary file once enough are held. The file has
 * the first in_file() bytes and the buffer the rest, so reading may have to join the two. The
 * first failure is remembered in failed_; written_ still counts later bytes, though they are
 * dropped, so reading back reports false.
 */
#include "common/scratch_file.hpp"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <utility>

namespace kor {

namespace {

constexpr std::size_t chunk = 1 << 16;            // bytes moved to or from the file at a time
constexpr std::size_t held_in_memory = 1 << 16;   // bytes kept before the file is made

bool seek(std::FILE* f, std::size_t at) { return std::fseek(f, static_cast<long>(at), SEEK_SET) == 0; }

}  // namespace

// The handle is taken out of other, so that only one destructor closes it.
ScratchFile::ScratchFile(ScratchFile&& other) noexcept
    : file_(std::exchange(other.file_, nullptr)),
      buffer_(std::move(other.buffer_)),
      written_(std::exchange(other.written_, 0)),
      failed_(other.failed_) {}

ScratchFile::~ScratchFile() {
    if (file_ != nullptr) std::fclose(file_);
}

void ScratchFile::write(std::string_view bytes) {
    make_room();
    buffer_.append(bytes);
    wrote(bytes.size());
}

void ScratchFile::write_line(std::string_view text) {
    make_room();
    buffer_.append(text);
    buffer_ += '\n';
    wrote(text.size() + 1);
}

// The buffer stays below 64 KB between writes, so with 128 KB reserved a write of up to 64 KB
// never makes it grow.
void ScratchFile::make_room() {
    if (buffer_.capacity() < held_in_memory + chunk) buffer_.reserve(held_in_memory + chunk);
}

void ScratchFile::wrote(std::size_t n) {
    written_ += n;
    if (buffer_.size() >= (file_ == nullptr ? held_in_memory : chunk)) flush();
}

// The file may have been read since the last write: each write says where.
void ScratchFile::flush() {
    if (failed_) buffer_.clear();   // the run stops at the end: keep memory small till then
    if (buffer_.empty() || failed_) return;
    if (file_ == nullptr) file_ = std::tmpfile();
    // written_ already counts the buffered bytes, so in_file() is the place where they belong; it
    // must be taken before the buffer is cleared.
    if (file_ == nullptr || !seek(file_, in_file()) ||
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
        failed_ = true;
    }
    buffer_.clear();
}

// With 70000 bytes in the file and 30000 in the buffer, reading 20000 at 60000 takes 10000 from
// the file, then 10000 from the start of the buffer.
bool ScratchFile::read(std::size_t at, std::size_t n, char* into) {
    if (failed_ || at + n > written_) return false;
    const std::size_t file_end = in_file();
    if (at < file_end) {
        const std::size_t from_file = std::min(n, file_end - at);
        if (!seek(file_, at) || std::fread(into, 1, from_file, file_) != from_file) {
            failed_ = true;
            return false;
        }
        into += from_file;
        at += from_file;
        n -= from_file;
    }
    if (n > 0) std::memcpy(into, buffer_.data() + (at - file_end), n);
    return true;
}

bool ScratchFile::copy_to(std::ostream& f) {
    if (file_ == nullptr) {   // all of it is still in memory
        f.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
        // If the file could not be made, the buffer was dropped while written_ kept its count, so
        // the sizes differ.
        return buffer_.size() == written_ && !failed_;
    }
    flush();
    if (!failed_ && !seek(file_, 0)) failed_ = true;
    std::size_t copied = 0;
    std::string piece(chunk, '\0');
    while (!failed_ && copied < written_) {
        const std::size_t got = std::fread(piece.data(), 1, std::min(chunk, written_ - copied), file_);
        // The file ended before written_ bytes came back; leaving the loop makes the final
        // comparison false.
        if (got == 0) {
            if (std::ferror(file_)) failed_ = true;
            break;
        }
        f.write(piece.data(), static_cast<std::streamsize>(got));
        copied += got;
    }
    return copied == written_ && !failed_;
}

// The file stays open and is overwritten from its start. failed_ is kept, so an earlier failure
// still shows.
void ScratchFile::clear() {
    buffer_.clear();
    written_ = 0;
}

}  // namespace kor
