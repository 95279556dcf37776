// korb: the second pass. Follows kora's layout and writes the TeX score.
#include <string>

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
        "  --midi     write <path><basename>.mid as well, to hear the score",
        "  --tempo N  the MIDI file's tempo: N quarter notes a minute (default 100)",
        "  --help     show this text",
        "  --version  show the version",
        "",
        "Exit status: 0 done, 1 an error (\"Return code 1\") or a bad command line,",
        "2 an internal stop (\"Stop - Program terminated.\").",
    },
    "[FOLDER | SCORE]",
    1,
    {{"--no-wait"}, {"--midi"}, {"--tempo", "N"}},
};

// N of "--tempo N": a whole number of quarter notes a minute, 1 to 1000.
bool read_tempo(const std::string& text, int& tempo) {
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    tempo = std::stoi(text);
    return tempo >= 1 && tempo <= 1000;
}

// "korb dir" works in dir; "korb dir/song.kor" (or dir/song) works in dir and
// checks that the layout there is that of song.
int run_in_folder(const std::string& given, korb::KorbOptions options) {
    if (kor::is_folder(given)) return kor::enter_folder(about.name, given) ? korb::run_korb(options) : kor::exit_error;
    const kor::ScorePath score = kor::split_score_path(given);
    if (!kor::enter_folder(about.name, score.folder)) return kor::exit_error;
    // "korb ../nonexist" names neither a folder nor a score: never look in "..".
    if (!score.name.ends_with(".kor") && !kor::names_folder_or_score(score.name)) {
        kor::console().line(std::string(about.name) + ": cannot enter the folder \"" + given +
                            "\": there is no such folder or score");
        return kor::exit_error;
    }
    std::string& name = options.named_score;
    name = score.name;
    if (name.size() > 4 && name.ends_with(".kor")) name.resize(name.size() - 4);
    return korb::run_korb(options);
}

}  // namespace

int main(int argc, char** argv) {
    const kor::CommandLine cl = kor::read_command_line(argc, argv, about);
    if (cl.finished) return cl.status;
    kor::console().no_wait = cl.has("--no-wait");
    korb::KorbOptions options;
    options.midi = cl.has("--midi");
    if (cl.has("--tempo") && !read_tempo(cl.value("--tempo"), options.tempo)) {
        kor::console().line("korb: the tempo must be a whole number from 1 to 1000, not \"" +
                            cl.value("--tempo") + "\"");
        return kor::exit_error;
    }
    if (cl.operands.empty()) return korb::run_korb(options);
    return run_in_folder(cl.operands.front(), options);
}
