/*
 * Feeds a score through both programs in a scratch directory and hands back their consoles and the
 * result as lines, with helpers to search those lines.
 */
#include "support/whole_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace kortest {

Lines split_lines(const std::string& text) {
    Lines lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joined(const Lines& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

bool holds_block(const Lines& lines, const Lines& block) {
    // Adding the block size to the index avoids unsigned wraparound when the block is the longer
    // one; an empty block matches at once.
    for (std::size_t at = 0; at + block.size() <= lines.size(); ++at)
        if (std::equal(block.begin(), block.end(), lines.begin() + static_cast<std::ptrdiff_t>(at))) return true;
    return false;
}

std::string bar_text(const Lines& lines, int bar) {
    const std::string mine = "% Bar count " + std::to_string(bar);
    std::string text;
    bool in = false;
    for (const auto& line : lines) {
        // The whole line must match, so bar 1 does not also pick up "% Bar count 12".
        if (line.rfind("% Bar count", 0) == 0) in = line == mine;
        if (in) text += line + "\n";
    }
    return text;
}

BothPasses run_both_passes(const std::string& score, const std::string& name) {
    ScratchDir dir;
    write_file(name + ".kor", score);
    // The -1 stays when korb is not run, so engrave reports the second pass as failed too.
    BothPasses run{run_program(KORA_EXE, "", name + "\n"), {-1, ""}, {}};
    if (run.first.status != 0) return run;
    run.second = run_program(KORB_EXE, "", "");
    if (file_exists(name + ".tex")) run.tex = split_lines(read_file(name + ".tex"));
    return run;
}

Lines engrave(const std::string& score, const std::string& name) {
    BothPasses run = run_both_passes(score, name);
    EXPECT_EQ(run.first.status, 0) << run.first.output;
    EXPECT_EQ(run.second.status, 0) << run.second.output;
    return run.tex;
}

}  // namespace kortest
