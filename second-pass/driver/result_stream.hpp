// The result file written as the run goes, so that memory does not grow with
// the score. A line waits in memory until the systems closed so far have given
// its placeholders their values; then it is filled in. The head of the file (up
// to the "\readmod" line) stays in memory for what only the end of the run
// tells (dotted short notes, figure drops, literal preamble TeX); the body goes
// to a scratch file as finished text, trailing blanks dropped. At the end the
// head and then the body are copied into the result.
#pragma once

#include <cstddef>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/scratch_file.hpp"
#include "second-pass/state/spacing_state.hpp"

namespace korb {

struct ScoreState;

class ResultStream {
public:
    // Takes main's lines and the values sp's closed systems have sized, and
    // fills in and puts away every line whose values are known.
    void spill(std::vector<std::string>& main, SpacingState& sp);

    // Spills the rest and writes <name> through a temporary file renamed into
    // place: the head with the type 0 TeX, "\input musixpoi" when dottedshort,
    // \fixdrop and the literal TeX strings put in place, then the body. A
    // placeholder without a value stops the run, and no result appears.
    void finish(const std::string& name, const ScoreState& st, SpacingState& sp,
                std::vector<std::string>& main, const std::vector<std::string>& literals,
                bool dottedshort);

private:
    // Fills in and puts away the waiting lines in order, up to the first whose
    // values are not all known yet; at the end every one (a missing value stops).
    void settle(bool at_end);
    bool resolve(std::string& line, std::size_t index, bool at_end);
    void put_away(std::string& line, std::size_t index);
    void write_head(std::ostream& f, const ScoreState& st, const std::vector<std::string>& literals,
                    bool dottedshort);

    std::size_t spilled_ = 0;          // lines of the main text taken so far
    std::deque<std::string> waiting_;  // lines taken and not yet filled in
    std::size_t settled_ = 0;          // lines filled in: the main-text index of waiting_'s first
    std::vector<std::string> head_;    // the head, up to the first "\readmod" line
    std::size_t head_lines_ = 0;       // the head's length once that line was taken
    bool head_done_ = false;           // that line was taken: the rest is body
    kor::ScratchFile body_;            // the body's finished lines
    SpacingState window_;              // values not yet used, in its piece-wide lists
    std::size_t next_ask_ = 0, next_asx_ = 0, next_hard_ = 0;
};

}  // namespace korb
