// The few things both programs take on their command line: --help, --version,
// the program's own options (the switches that answer its console questions,
// korb's --midi and --tempo N), and the score (kora) or its folder (korb).
// Everything else comes from the input file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kor {

// An option of the program's own: a switch such as "--yes", or "--tempo"
// followed by its value.
struct OptionSpec {
    std::string_view name;           // "--yes"
    std::string_view value = {};     // name of its value in the usage line ("N"), "" for a switch
};

// What a program tells about itself.
struct ProgramInfo {
    std::string_view name;           // "kora" or "korb"
    std::string_view banner;         // the banner line printed at start
    std::vector<std::string> help;   // the lines of --help, after the usage line
    std::string_view operands;       // usage text for the operands, "" for none
    int max_operands = 0;            // how many operands the program takes
    std::vector<OptionSpec> options = {};   // its own options
};

// An option given, with its value ("" for a switch).
struct GivenOption {
    std::string name;
    std::string value;
};

struct CommandLine {
    bool finished = false;               // answered or refused: end with `status`
    int status = 0;                      // 0 after --help or --version, 1 after a bad command line
    std::vector<std::string> operands;   // what is left for the program itself
    std::vector<GivenOption> options;    // the program's own options, in the order given

    bool has(std::string_view name) const;
    std::string value(std::string_view name) const;   // the last one given, "" if none
};

// Reads argv; --help and --version are answered on the console here.
CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace kor
