// One whole run of the first pass, in the current directory, on the console.
#pragma once
#include <optional>
#include <string>

namespace kora {

inline constexpr const char* banner = "This is kora, Version 1.43, 15 November 98";

// Returns the exit status: 0 after "Done with first pass.  Now run korb.".
// A basename given here (as "song" or "song.kor", read like a typed answer)
// takes the place of the prompt; without one the program asks for it.
int run_kora(const std::optional<std::string>& basename = std::nullopt);

}  // namespace kora
