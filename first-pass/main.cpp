// kora: the first pass. Checks the input and writes the layout for korb.
#include "common/command_line.hpp"
#include "first-pass/run_kora.hpp"

#include <optional>
#include <string>

namespace {

const kor::ProgramInfo about{
    "kora",
    kora::banner,
    {
        "The first pass: checks BASENAME.kor in the current directory, bar by bar,",
        "and writes the layout \"kortex.dat\" (and \"kortex.fig\", \"koraerr.dat\") for korb.",
        "BASENAME may be written song or song.kor; without it kora asks for it.",
        "",
        "  --help     show this text",
        "  --version  show the version",
        "",
        "Exit status: 0 done, 1 an error in the input (\"Return code 1\"),",
        "2 an internal stop (\"Stop - Program terminated.\").",
    },
    "[BASENAME]",
    1,
    {},
};

}  // namespace

int main(int argc, char** argv) {
    const kor::CommandLine cl = kor::read_command_line(argc, argv, about);
    if (cl.finished) return cl.status;
    std::optional<std::string> basename;
    if (!cl.operands.empty()) basename = cl.operands.front();
    return kora::run_kora(basename);
}
