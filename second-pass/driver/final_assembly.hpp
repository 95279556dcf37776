// The result file: its name, and writing it whole through a temporary file.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace korb {

struct ScoreState;

// <path><basename>.tex
std::string result_name(const ScoreState& st);

// Writes the text that fill puts out into a temporary file beside name and
// renames it into place. fill returns false when it could not give all of
// its text; then, as after a failed write or a stop inside fill, the
// temporary file is removed and the run stops, an older result left as it was.
void write_result(const std::string& name, const std::function<bool(std::ostream&)>& fill);

}  // namespace korb
