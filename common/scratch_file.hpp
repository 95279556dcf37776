// A scratch file that goes away when closed, however the run ends: bytes
// written front to back, read back later, all of it or a part at a time. The
// first 64 KB stay in memory: a short score never needs the file, and a long
// one keeps no more than that of what it writes.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>

namespace kor {

class ScratchFile {
public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ScratchFile(ScratchFile&& other) noexcept;
    ScratchFile& operator=(ScratchFile&&) = delete;
    ~ScratchFile();

    void write(std::string_view bytes);
    void write_line(std::string_view text);   // the text and a line end
    std::size_t size() const { return written_; }   // bytes written
    // Bytes [at, at + n) of what was written, into `into`; false unless all came back.
    bool read(std::size_t at, std::size_t n, char* into);
    // Copies everything written to f; false unless all of it came back.
    bool copy_to(std::ostream& f);
    // Forgets what was written: the next write starts the file again.
    void clear();
    // The file could not be made, written or read.
    bool failed() const { return failed_; }

private:
    void make_room();
    void wrote(std::size_t n);   // n bytes were appended to the buffer
    void flush();
    std::size_t in_file() const { return written_ - buffer_.size(); }

    std::FILE* file_ = nullptr;   // made when the part held in memory is full
    std::string buffer_;          // the last bytes written, not yet in the file
    std::size_t written_ = 0;     // bytes written in all
    bool failed_ = false;
};

}  // namespace kor
