#include "common/command_line.hpp"

#include <algorithm>

#include "common/console.hpp"

namespace kor {

namespace {

std::string usage_line(const ProgramInfo& info) {
    std::string usage = "Usage: " + std::string(info.name) + " [--help] [--version]";
    for (const auto option : info.switches) usage += " [" + std::string(option) + "]";
    if (!info.operands.empty()) usage += " " + std::string(info.operands);
    return usage;
}

void print_help(const ProgramInfo& info) {
    console().line(usage_line(info));
    for (const auto& l : info.help) console().line(l);
}

CommandLine refuse(const ProgramInfo& info, const std::string& why) {
    console().line(std::string(info.name) + ": " + why);
    console().line(usage_line(info));
    return CommandLine{true, exit_error, {}, {}};
}

bool known_switch(const ProgramInfo& info, const std::string& arg) {
    return std::find(info.switches.begin(), info.switches.end(), arg) != info.switches.end();
}

}  // namespace

bool CommandLine::has(std::string_view option) const {
    return std::find(switches.begin(), switches.end(), option) != switches.end();
}

CommandLine read_command_line(int argc, const char* const* argv, const ProgramInfo& info) {
    CommandLine cl;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && arg == "--help") {
            print_help(info);
            return CommandLine{true, 0, {}, {}};
        } else if (!options_end && arg == "--version") {
            console().line(info.banner);
            return CommandLine{true, 0, {}, {}};
        } else if (!options_end && known_switch(info, arg)) {
            cl.switches.push_back(arg);
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            return refuse(info, "unknown option \"" + arg + "\"");
        } else {
            cl.operands.push_back(arg);
        }
    }
    if (static_cast<int>(cl.operands.size()) > info.max_operands)
        return refuse(info, info.max_operands == 0 ? "takes no arguments" : "too many arguments");
    return cl;
}

}  // namespace kor
