// The result file written as the run goes: each line of the main text leaves
// memory once the system that sizes its skips is complete. The head of the file
// (up to the "\readmod" line) waits in memory for what only the end of the run
// tells (dotted short notes, figure drops, literal preamble TeX); the rest goes
// to a scratch file, copied behind the head into the result at the end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace korb {

struct ScoreState;
struct SpacingState;

class ResultStream {
public:
    ResultStream() = default;
    ResultStream(const ResultStream&) = delete;
    ResultStream& operator=(const ResultStream&) = delete;
    ~ResultStream();

    // Takes lines from the front of main, placeholders resolved and trailing
    // blanks dropped, up to the first one whose skip values are not known yet;
    // the values it uses leave sp's piece-wide lists.
    void take_known(std::vector<std::string>& main, SpacingState& sp);

    // Takes the rest of main (a placeholder without a value stops the run) and
    // writes <name>: the head with the type 0 TeX, "\input musixpoi" when
    // dottedshort, \fixdrop and the literal TeX strings put in place, then the
    // body, through a temporary file renamed into place.
    void finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                std::vector<std::string>& main, const std::vector<std::string>& literals,
                bool dottedshort);

private:
    bool take_line(std::string& line, SpacingState& sp, bool all);
    void keep(std::string_view line);
    void write_pending();
    void write_head(std::ostream& f, const ScoreState& st, const std::vector<std::string>& literals,
                    bool dottedshort) const;
    bool copy_body(std::ostream& f);

    std::size_t taken_ = 0;            // lines of the main text taken so far
    std::vector<std::string> head_;    // the head, up to the first "\readmod" line
    bool head_done_ = false;           // that line was taken: the rest is body
    std::size_t next_ask_ = 0, next_asx_ = 0, next_hard_ = 0;   // values used in sp's lists
    std::string pending_;              // body text not yet written to the scratch file
    std::FILE* body_ = nullptr;        // the scratch file of the body, opened with its first write
    bool body_failed_ = false;         // the scratch file could not be made or written
};

}  // namespace korb
