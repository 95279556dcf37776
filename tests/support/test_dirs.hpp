// Tests run each case in a fresh directory of its own, as the programs work in
// the current directory; helpers to write inputs and run the built programs.
#pragma once
#include <string>

namespace kortest {

// Creates a new empty directory, makes it current, and goes back on destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
private:
    std::string path_;
    std::string previous_;
};

void write_file(const std::string& name, const std::string& text);
std::string read_file(const std::string& name);
bool file_exists(const std::string& name);

struct RunResult {
    int status;          // the program's exit status
    std::string output;  // everything it wrote to the console
};

// Runs a program in the current directory with the given console input.
RunResult run_program(const std::string& exe, const std::string& args, const std::string& input);

}  // namespace kortest
