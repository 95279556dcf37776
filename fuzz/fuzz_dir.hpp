// Both passes work in the current directory: each fuzz target runs in a
// scratch directory of its own, made once per process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korfuzz {

// Makes the scratch directory current (on the first call only).
void enter_scratch_dir();

// Writes a file in the scratch directory, replacing an earlier one.
void write_file(const std::string& name, std::string_view text);

// Writes the score into "<name>.kor" in the scratch directory, with the files
// of an earlier run removed.
void fresh_score(const std::string& name, const std::uint8_t* data, std::size_t size);

// True when a file name, as the passes would open it, stays inside the
// scratch directory: not absolute and no ".." among its folders. The name
// ends at a NUL byte, as the system reads it.
bool stays_in_scratch_dir(std::string_view name);

// Answers for the console questions: "y" to every forced-break question and
// Enter for the title warning.
std::string console_answers();

}  // namespace korfuzz
