#include "fuzz/fuzz_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace korfuzz {

namespace {

void enter_scratch_dir() {
    static bool entered = false;
    if (entered) return;
    std::string pattern = (fs::temp_directory_path() / "korfuzz.XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    fs::current_path(pattern);
    entered = true;
}

}  // namespace

void fresh_score(const std::string& name, const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    std::error_code ignored;
    for (const char* old : {"kortex.dat", "kortex.fig", "koraerr.dat"}) fs::remove(old, ignored);
    fs::remove(name + ".tex", ignored);
    std::ofstream out(name + ".kor", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string console_answers() {
    std::string answers;
    for (int i = 0; i < 50; ++i) answers += "y\n";
    return answers;
}

}  // namespace korfuzz
