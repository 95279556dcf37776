// The result file: the scratch texts put together in their final order, every
// placeholder resolved, trailing blanks dropped.
#pragma once

#include <string>
#include <vector>

namespace korb {

struct ScoreState;
struct SpacingState;

// The lines of <path><basename>.tex. main: the main scratch text; literals: the
// literal TeX strings for the preamble, placed after the "\readmod" line;
// dottedshort: dotted short notes were written, so "\input musixpoi" is needed.
std::vector<std::string> assemble_tex(const ScoreState& st, const SpacingState& sp,
                                      const std::vector<std::string>& main,
                                      const std::vector<std::string>& literals, bool dottedshort);

// <path><basename>.tex
std::string result_name(const ScoreState& st);

// Writes the lines to a temporary file beside name and renames it into place.
void write_result(const std::string& name, const std::vector<std::string>& lines);

// The same for a file of bytes (the MIDI result).
void write_result_bytes(const std::string& name, const std::string& bytes);

}  // namespace korb
