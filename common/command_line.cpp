/*
 * Turns argv into a CommandLine in one pass from left to right, matching words against the options
 * that ProgramInfo declares. The first --help, --version or faulty option ends the pass, and the
 * result then carries finished and a status but none of the words read before it. The usage line
 * is built from the same ProgramInfo, so it follows the declared options.
 */
#include "common/command_line.hpp"

#include "common/console.hpp"

namespace kor {

namespace {

std::string usage_line(const ProgramInfo& info) {
    std::string usage = "Usage: " + std::string(info.name) + " [--help] [--version]";
    for (const OptionSpec& o : info.options) {
        usage += " [" + std::string(o.name);
        if (!o.value.empty()) usage += " " + std::string(o.value);
        usage += "]";
    }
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

const OptionSpec* find_option(const ProgramInfo& info, const std::string& arg) {
    for (const OptionSpec& o : info.options)
        if (o.name == arg) return &o;
    return nullptr;
}

}  // namespace

bool CommandLine::has(std::string_view name) const {
    for (const GivenOption& o : options)
        if (o.name == name) return true;
    return false;
}

// Later matches overwrite earlier ones, so "--tempo 90 --tempo 120" gives "120". A switch gives ""
// just as an absent option does; has() tells the two apart.
std::string CommandLine::value(std::string_view name) const {
    std::string v;
    for (const GivenOption& o : options)
        if (o.name == name) v = o.value;
    return v;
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
        } else if (const OptionSpec* o = options_end ? nullptr : find_option(info, arg)) {
            if (o->value.empty()) {
                cl.options.push_back({arg, ""});
            } else if (i + 1 < argc) {
                // The next word is taken as the value whatever it looks like: "--tempo --help"
                // stores "--help" and prints no help.
                cl.options.push_back({arg, argv[++i]});
            } else {
                return refuse(info, "option \"" + arg + "\" needs a value");
            }
        } else if (!options_end && arg.size() > 1 && arg[0] == '-') {
            return refuse(info, "unknown option \"" + arg + "\"");
        } else {
            // A lone "-" fails the size test above and lands here, as does every word after "--".
            cl.operands.push_back(arg);
        }
    }
    // Counted after the loop, so a --help behind too many operands is still answered.
    if (static_cast<int>(cl.operands.size()) > info.max_operands)
        return refuse(info, info.max_operands == 0 ? "takes no arguments" : "too many arguments");
    return cl;
}

}  // namespace kor
