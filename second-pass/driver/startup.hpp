// The start of a second-pass run: the layout file, the input header, the figure
// flag, the preamble and the timing of the first bar.
#pragma once

#include <fstream>
#include <string>

namespace korb {

struct KorbState;

// Reads a whole file; a missing or unreadable one stops the run with a clear message.
std::string read_whole_file(const std::string& name);

// Takes the top of the layout file opened in st.score.layout (basename, its
// length, the layout constants).
void read_layout_top(KorbState& st);

// Takes record 5, the page lines and the first system's first bar.
void read_page_table(KorbState& st);

// Beat, bar and pickup lengths from the header meter; consumes the meter for
// the beams; writes "\advance\barno by -1" with a pickup.
void start_timing(KorbState& st);

// Steps 1 to 13 of the start-up, reading files from the current directory.
// input: opened on the input file and left on the first line of the music,
// for the note reader.
void start_up(KorbState& st, std::ifstream& input);

}  // namespace korb
