/*
 * Gives the process one temporary directory, makes it current and writes files there by relative
 * name. The writing functions enter it themselves, so callers need no setup call; a non-empty
 * scratch_dir marks it as made.
 */
#include "fuzz/fuzz_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace korfuzz {

namespace {

std::string scratch_dir;   // removed again when the fuzzer ends normally

void remove_scratch_dir() {
    std::error_code ignored;
    // Steps out first, as some systems refuse to remove the current directory; errors are ignored
    // because the process is ending.
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(scratch_dir, ignored);
}

}  // namespace

void enter_scratch_dir() {
    if (!scratch_dir.empty()) return;
    std::string pattern = (fs::temp_directory_path() / "korfuzz.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) std::abort();
    scratch_dir = pattern;
    fs::current_path(scratch_dir);
    std::atexit(remove_scratch_dir);
}

void write_file(const std::string& name, std::string_view text) {
    enter_scratch_dir();
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void fresh_score(const std::string& name, const std::uint8_t* data, std::size_t size) {
    enter_scratch_dir();
    std::error_code ignored;
    for (const char* old : {"kortex.dat", "kortex.fig", "koraerr.dat"}) fs::remove(old, ignored);
    fs::remove(name + ".tex", ignored);
    write_file(name + ".kor", std::string_view(reinterpret_cast<const char*>(data), size));
}

bool stays_in_scratch_dir(std::string_view name) {
    name = name.substr(0, name.find('\0'));
    if (!name.empty() && name.front() == '/') return false;
    while (!name.empty()) {
        const std::size_t slash = name.find('/');
        // "a/../f" is refused at its second part, while "a..b/f" passes, since only a whole part
        // equal to ".." counts.
        if (name.substr(0, slash) == "..") return false;
        if (slash == std::string_view::npos) break;
        name.remove_prefix(slash + 1);
    }
    return true;
}

std::string console_answers() {
    std::string answers;
    for (int i = 0; i < 50; ++i) answers += "y\n";
    return answers;
}

}  // namespace korfuzz
