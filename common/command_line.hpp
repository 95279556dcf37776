// The few things both programs take on their command line: --help, --version,
// the switches that answer their console questions, and the score (kora) or
// its folder (korb). Everything else comes from the input file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kor {

// What a program tells about itself.
struct ProgramInfo {
    std::string_view name;           // "kora" or "korb"
    std::string_view banner;         // the banner line printed at start
    std::vector<std::string> help;   // the lines of --help, after the usage line
    std::string_view operands;       // usage text for the operands, "" for none
    int max_operands = 0;            // how many operands the program takes
    std::vector<std::string_view> switches = {};   // options without a value, such as "--yes"
};

struct CommandLine {
    bool finished = false;               // answered or refused: end with `status`
    int status = 0;                      // 0 after --help or --version, 1 after a bad command line
    std::vector<std::string> operands;   // what is left for the program itself
    std::vector<std::string> switches;   // the switches given, from ProgramInfo::switches

    bool has(std::string_view option) const;
};

// Reads argv; --help and --version are answered on the console here.
CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& info);

}  // namespace kor
