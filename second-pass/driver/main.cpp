// korb: the second pass. Follows kora's layout and writes the TeX score.
#include "common/command_line.hpp"
#include "common/console.hpp"
#include "common/score_folder.hpp"
#include "second-pass/driver/run_korb.hpp"

namespace {

const kor::ProgramInfo about{
    "korb",
    "This is korb, Version 1.43, 15 November 98",
    {
        "The second pass: run it where kora has just run, or name that folder",
        "(korb dir) or the score (korb dir/song.kor). It reads \"kortex.dat\",",
        "\"kortex.fig\" and the input file they name, and writes the TeX score",
        "<path><basename>.tex, the path being the one in the score's header.",
        "",
        "  --no-wait  go on at once after the warning about a title block",
        "             without a title, instead of waiting for Enter",
        "  --help     show this text",
        "  --version  show the version",
        "",
        "Exit status: 0 done, 1 an error (\"Return code 1\"),",
        "2 an internal stop (\"Stop - Program terminated.\").",
    },
    "[FOLDER | SCORE]",
    1,
    {"--no-wait"},
};

// "korb dir" works in dir; "korb dir/song.kor" (or dir/song) works in dir and
// checks that the layout there is that of song.
int run_in_folder(const std::string& given) {
    if (kor::is_folder(given)) return kor::enter_folder(about.name, given) ? korb::run_korb() : kor::exit_error;
    const kor::ScorePath score = kor::split_score_path(given);
    if (!kor::enter_folder(about.name, score.folder)) return kor::exit_error;
    // "korb ../nonexist" names neither a folder nor a score: never look in "..".
    if (!score.name.ends_with(".kor") && !kor::names_folder_or_score(score.name)) {
        kor::console().line(std::string(about.name) + ": cannot enter the folder \"" + given +
                            "\": there is no such folder or score");
        return kor::exit_error;
    }
    std::string name = score.name;
    if (name.size() > 4 && name.ends_with(".kor")) name.resize(name.size() - 4);
    return korb::run_korb(name);
}

}  // namespace

int main(int argc, char** argv) {
    const kor::CommandLine cl = kor::read_command_line(argc, argv, about);
    if (cl.finished) return cl.status;
    kor::console().no_wait = cl.has("--no-wait");
    if (cl.operands.empty()) return korb::run_korb();
    return run_in_folder(cl.operands.front());
}
