// Both passes work in the current directory: each fuzz target runs in a
// scratch directory of its own, made once per process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace korfuzz {

// Makes the scratch directory current (on the first call) and writes the
// score into "<name>.kor" there, with the files of an earlier run removed.
void fresh_score(const std::string& name, const std::uint8_t* data, std::size_t size);

// Answers for the console questions: "y" to every forced-break question and
// Enter for the title warning.
std::string console_answers();

}  // namespace korfuzz
