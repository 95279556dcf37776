// korb: the second pass. Follows kora's layout and writes the TeX score.
#include "common/command_line.hpp"
#include "second-pass/driver/run_korb.hpp"

namespace {

const kor::ProgramInfo about{
    "korb",
    "This is korb, Version 1.43, 15 November 98",
    {
        "The second pass: run it where kora has just run. It reads \"kortex.dat\",",
        "\"kortex.fig\" and the input file they name, and writes the TeX score",
        "<path><basename>.tex, the path being the one in the score's header.",
        "",
        "  --help     show this text",
        "  --version  show the version",
        "",
        "Exit status: 0 done, 1 an error (\"Return code 1\"),",
        "2 an internal stop (\"Stop - Program terminated.\").",
    },
    "",
    0,
};

}  // namespace

int main(int argc, char** argv) {
    const kor::CommandLine cl = kor::read_command_line(argc, argv, about);
    // When the command line alone settles the run, as --help does, its status is returned here and
    // run_korb never starts, so no layout file is needed.
    if (cl.finished) return cl.status;
    // No handler is needed around this call, because run_korb turns kor::RunStop and
    // std::exception into an exit status itself.
    return korb::run_korb();
}
