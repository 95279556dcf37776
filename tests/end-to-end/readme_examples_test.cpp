// The scores and error reports quoted in README.md, run through both passes so
// that what the page promises stays what the programs do. A score follows a
// line "<!-- score NAME.kor -->", an error report a line "<!-- report of
// NAME.kor -->" (the score as it stands) or "<!-- report of NAME.kor with the
// line shown -->" (the score with the line the report shows put in its place);
// each is the indented block right after its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/test_dirs.hpp"
#include "support/whole_run.hpp"

namespace {

using kortest::file_exists;
using kortest::read_file;
using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

using kortest::Lines;
using kortest::split_lines;

struct Report {
    std::string score;    // the file name of the score it is the report of
    bool line_shown;      // the score with the report's input line in place
    Lines text;           // the report as kora prints it, trailing blanks aside
};

struct ReadmeExamples {
    std::map<std::string, Lines> scores;
    std::vector<Report> reports;
};

std::string trimmed_right(std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

// The indented lines right after line `at`, without their indentation.
Lines block_after(const Lines& page, std::size_t at) {
    Lines block;
    for (std::size_t i = at + 1; i < page.size() && page[i].rfind("    ", 0) == 0; ++i)
        block.push_back(page[i].substr(4));
    return block;
}

// The text between `start` and " -->" when the line is such a marker.
bool marker(const std::string& line, const std::string& start, std::string& rest) {
    const std::string end = " -->";
    if (line.rfind(start, 0) != 0 || !line.ends_with(end)) return false;
    rest = line.substr(start.size(), line.size() - start.size() - end.size());
    return true;
}

ReadmeExamples read_readme() {
    const Lines page = split_lines(read_file(std::string(KOR_SOURCE_DIR) + "/README.md"));
    const std::string shown = " with the line shown";
    ReadmeExamples found;
    std::string name;
    for (std::size_t i = 0; i < page.size(); ++i) {
        if (marker(page[i], "<!-- score ", name)) {
            found.scores[name] = block_after(page, i);
        } else if (marker(page[i], "<!-- report of ", name)) {
            const bool line_shown = name.ends_with(shown);
            if (line_shown) name.resize(name.size() - shown.size());
            found.reports.push_back(Report{name, line_shown, block_after(page, i)});
        }
    }
    return found;
}

std::string joined(const Lines& lines) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    return text;
}

// The score a report is about: as it stands, or with the line the report shows
// ("ERROR in line N, ..." then the marker, the line and the marker).
Lines score_of(const Report& report, Lines score) {
    if (!report.line_shown) return score;
    std::size_t number = 0;
    if (report.text.size() < 3 || std::sscanf(report.text[0].c_str(), "ERROR in line %zu", &number) != 1 ||
        number < 1 || number > score.size()) {
        ADD_FAILURE() << "the report of " << report.score << " shows no line of it";
        return score;
    }
    score[number - 1] = report.text[2];
    return score;
}

std::string basename_of(const std::string& file) { return file.substr(0, file.find('.')); }

TEST(ReadmeExamples, EveryScoreRunsThroughBothPasses) {
    const ReadmeExamples readme = read_readme();
    ASSERT_GE(readme.scores.size(), 2u) << "no score examples found in README.md";
    for (const auto& [file, score] : readme.scores) {
        bool fails = false;
        for (const auto& r : readme.reports) fails = fails || (r.score == file && !r.line_shown);
        if (fails) continue;
        ScratchDir dir;
        write_file(file, joined(score));
        const std::string name = basename_of(file);
        const auto a = run_program(KORA_EXE, "--yes " + name, "");
        ASSERT_EQ(a.status, 0) << file << "\n" << a.output;
        const auto b = run_program(KORB_EXE, "--no-wait " + name, "");
        EXPECT_EQ(b.status, 0) << file << "\n" << b.output;
        EXPECT_TRUE(b.output.ends_with("Done with second pass.  Now run TeX\n")) << file << "\n" << b.output;
        EXPECT_TRUE(file_exists(name + ".tex")) << file;
    }
}

TEST(ReadmeExamples, EveryQuotedReportIsWhatKoraPrints) {
    const ReadmeExamples readme = read_readme();
    ASSERT_GE(readme.reports.size(), 2u) << "no error reports found in README.md";
    for (const auto& report : readme.reports) {
        const auto score = readme.scores.find(report.score);
        ASSERT_NE(score, readme.scores.end()) << "README.md quotes a report of an unknown " << report.score;
        ScratchDir dir;
        write_file(report.score, joined(score_of(report, score->second)));
        const auto run = run_program(KORA_EXE, basename_of(report.score), "");
        EXPECT_EQ(run.status, 1) << report.score << "\n" << run.output;
        Lines printed = split_lines(run.output);
        if (printed.size() > report.text.size())
            printed.erase(printed.begin(), printed.end() - static_cast<long>(report.text.size()));
        for (auto& l : printed) l = trimmed_right(l);
        EXPECT_EQ(printed, report.text) << report.score << "\n" << run.output;
        EXPECT_FALSE(file_exists("kortex.dat")) << report.score;
    }
}

}  // namespace
