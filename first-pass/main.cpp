// kora: the first pass. Checks the input and writes the layout for korb.
#include "common/command_line.hpp"
#include "common/console.hpp"
#include "common/score_folder.hpp"
#include "first-pass/run_kora.hpp"

#include <optional>
#include <string>

namespace {

const kor::ProgramInfo about{
    "kora",
    kora::banner,
    {
        "The first pass: checks BASENAME.kor, bar by bar, and writes the layout",
        "\"kortex.dat\" (and \"kortex.fig\", \"koraerr.dat\") for korb beside it.",
        "BASENAME may be written song, song.kor or dir/song.kor (then kora works in dir);",
        "it has no dots and at most 24 characters. Without it kora asks for it.",
        "",
        "  --yes      answer yes to the question after a forced line break when",
        "             the header leaves the number of pages to kora",
        "  --help     show this text",
        "  --version  show the version",
        "",
        "Exit status: 0 done, 1 an error in the input (\"Return code 1\"),",
        "2 an internal stop (\"Stop - Program terminated.\").",
    },
    "[BASENAME]",
    1,
    {{"--yes"}},
};

}  // namespace

int main(int argc, char** argv) {
    const kor::CommandLine cl = kor::read_command_line(argc, argv, about);
    if (cl.finished) return cl.status;
    // The question about a forced line break with npages 0 is put to this same console, so the
    // answer must be set before run_kora starts reading.
    kor::console().answer_yes = cl.has("--yes");
    // Stays empty when no operand is given, which tells run_kora that the name has still to be
    // asked for.
    std::optional<std::string> basename;
    if (!cl.operands.empty()) {
        const kor::ScorePath score = kor::split_score_path(cl.operands.front());
        // The layout files are opened by bare name, so the folder must be entered first for them
        // to land beside the score. For dir/song.kor the run works in dir and gets only the name
        // song.
        if (!kor::enter_folder(about.name, score.folder)) return kor::exit_error;
        basename = score.name;
    }
    return kora::run_kora(basename);
}
