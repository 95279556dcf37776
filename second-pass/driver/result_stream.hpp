// The result file written as the run goes, so that memory does not grow with
// the score. The head of the file (up to the "\readmod" line) waits in memory
// for what only the end of the run tells (dotted short notes, figure drops,
// literal preamble TeX); the rest of the text and the skip values of each
// closed system go to scratch files. At the end one copy puts the head and the
// body into the result, every placeholder filled in and trailing blanks dropped.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "second-pass/state/spacing_state.hpp"

namespace korb {

struct ScoreState;

// A scratch file that goes away when closed: records written front to back,
// then read back front to back once.
class ScratchFile {
public:
    ScratchFile() = default;
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile();

    void write(const void* data, std::size_t n);
    // Ends the writing and starts the reading at the front.
    void rewind();
    // Reads n bytes; false when fewer are left.
    bool read(void* data, std::size_t n);
    // The next n bytes where they lie, valid until the next read or take.
    bool take(std::size_t n, std::string_view& bytes);
    // The file could not be made, written or read.
    bool failed() const { return failed_; }

private:
    void flush();
    std::FILE* file_ = nullptr;   // made with the first write
    std::string buffer_;          // bytes gathered for writing, or read ahead
    std::size_t readpos_ = 0;     // next byte of buffer_ to hand out
    bool failed_ = false;
};

class ResultStream {
public:
    // Moves main's lines and the skip values sp's systems have sized out of memory.
    void spill(std::vector<std::string>& main, SpacingState& sp);

    // Spills the rest and writes <name> through a temporary file renamed into
    // place: the head with the type 0 TeX, "\input musixpoi" when dottedshort,
    // \fixdrop and the literal TeX strings put in place, then the body. A
    // placeholder without a value stops the run, and no result appears.
    void finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                std::vector<std::string>& main, const std::vector<std::string>& literals,
                bool dottedshort);

private:
    void resolve(std::string& line, std::size_t index);
    void write_head(std::ostream& f, const ScoreState& st, const std::vector<std::string>& literals,
                    bool dottedshort);
    bool write_body(std::ostream& f);

    std::size_t spilled_ = 0;          // lines of the main text taken so far
    std::vector<std::string> head_;    // the head, up to the first "\readmod" line
    bool head_done_ = false;           // that line was taken: the rest is body
    ScratchFile body_;                 // the body's lines, each after its length
    ScratchFile asks_, asxs_, hards_;  // the values of the three kinds of placeholder
    SpacingState window_;              // values read back and not yet used, in its piece-wide lists
    std::size_t next_ask_ = 0, next_asx_ = 0, next_hard_ = 0;
};

}  // namespace korb
