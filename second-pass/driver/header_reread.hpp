// The score header of the input file, read a second time by the second pass.
// The first pass has checked it, so this only takes the values out again.
#pragma once

#include <string>

namespace korb {

struct ScoreState;

// <basename>.kor, the input file.
std::string input_name(const ScoreState& st);

// A failed read of the input file stops the run; the end of the file does not.
void check_input_read(const ScoreState& st);

// Reads the header from st.source: the type 0 TeX block into st.preamble_tex,
// the header numbers, instrument names, clef letters, staff separators and the
// path. Leaves st.source on the first line after the path line. Lines are read
// without their line end and a carriage return before it.
void reread_header(ScoreState& st);

}  // namespace korb
