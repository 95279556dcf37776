/*
 * Gives a test its own current directory and runs programs in it through the shell. Relative names
 * resolve against the current directory, so a ScratchDir must be alive first.
 */
#include "support/test_dirs.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace kortest {

ScratchDir::ScratchDir() {
    previous_ = fs::current_path().string();
    std::string pattern = (fs::temp_directory_path() / "kortest.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name afterwards.
    if (!mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    // Step out before deleting; the error_code overload reports a failed removal without throwing.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool file_exists(const std::string& name) { return fs::exists(name); }

RunResult run_program(const std::string& exe, const std::string& args, const std::string& input) {
    write_file(".console-in", input);
    // Only exe is quoted, so the shell splits args into words. 2>&1 follows the output redirection
    // so both streams share one file.
    std::string command = "'" + exe + "' " + args + " < .console-in > .console-out 2>&1";
    int raw = std::system(command.c_str());
    RunResult result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(".console-out")};
    fs::remove(".console-in");
    fs::remove(".console-out");
    return result;
}

}  // namespace kortest
