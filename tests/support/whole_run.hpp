// Whole runs of both programs on one score, and the result read as lines, for
// the tests that check what the musician gets out of kora and korb together.
#pragma once

#include <string>
#include <vector>

#include "support/test_dirs.hpp"

namespace kortest {

using Lines = std::vector<std::string>;

Lines split_lines(const std::string& text);
std::string joined(const Lines& lines);   // the lines again, each ended by "\n"

// True when block stands in lines as consecutive lines.
bool holds_block(const Lines& lines, const Lines& block);

// The text of bar n as written: the lines from "% Bar count n" up to the next bar's
// comment or the end, each ended by "\n"; empty when there is no such bar.
std::string bar_text(const Lines& lines, int bar);

struct BothPasses {
    RunResult first;    // kora's status and console
    RunResult second;   // korb's status and console (not run when kora failed)
    Lines tex;          // the result file, empty when none was written
};

// Writes the score as <name>.kor into a fresh directory, answers kora's prompt
// with the name, then runs korb.
BothPasses run_both_passes(const std::string& score, const std::string& name = "piece");

// The same, for a score both passes must accept: a failing pass fails the test.
Lines engrave(const std::string& score, const std::string& name = "piece");

}  // namespace kortest
