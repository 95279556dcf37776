// The score header of the input file, read a second time by the second pass.
// The first pass has checked it, so this only takes the values out again.
#pragma once

#include <string>
#include <vector>

namespace korb {

struct ScoreState;

// Splits a whole input text into lines (no line ends, a trailing CR dropped).
std::vector<std::string> split_lines(const std::string& text);

// Reads the header from st.source: the type 0 TeX block into st.preamble_tex,
// the header numbers, instrument names, clef letters, staff separators and the
// path. Leaves st.nextline on the first line after the path line.
void reread_header(ScoreState& st);

}  // namespace korb
