// What stands before the first bar: the TeX preamble, the meter line and the
// title line that opens every page.
#pragma once

#include <string>

namespace korb {

struct ScoreState;
struct OutputText;

// Decimal digits of n (a minus sign counts), at least 1.
int digit_count(int n);

// The clef digit of a clef letter: "0".."6" themselves, else the index in "tsmanrb".
int clef_digit(char letter);

// The meter line for a printed numerator n and denominator d; empty when none is written.
std::string meter_line(int n, int d);
void write_meter(OutputText& out, int n, int d);

// The preamble's key line "\generalsignature{<key in 2 columns>}%".
std::string opening_key_line(int key);

// Writes the preamble into the main text; sets st.pagefill, st.interstaff and
// st.raisebase for page 1. Returns the page-fill flag.
bool write_preamble(ScoreState& st, OutputText& out);

// A title number: 1 decimal in 2, 3 or 4 columns.
std::string title_number(float x);

// The title line of the current page (st.ipage): the long form while a title
// block waits, else the short form. Warns and waits for Enter when the block has
// no title text.
void write_title_block(ScoreState& st, OutputText& out);

}  // namespace korb
