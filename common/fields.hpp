// Every number the two programs write goes through these fixed and free fields.
// A value that does not fit its field comes out as a row of asterisks.
#pragma once
#include <string>

namespace kor {

// Iw: integer right-aligned in w columns.
std::string iw(int value, int w);

// Iw for a file that is read back free-form: a value wider than w is written
// whole rather than as asterisks, which would lose it (bar 100000 in I5).
std::string iw_whole(int value, int w);

// Fw.d: fixed point, d decimals, right-aligned in w columns. When the field is
// one column short, a leading zero before the point is dropped (".50", "-.50").
std::string fw(float value, int w, int d);

// Fw.d for a line whose number may grow, such as one inside TeX braces: a
// value wider than w is written whole with d decimals rather than as asterisks.
std::string fw_whole(float value, int w, int d);

// Ew.d: exponent form with one digit before the point (" 1.23456E+01" for E12.5).
std::string ew(float value, int w, int d);

// The same fields added to the end of a line being built, for writers that
// put many fields on a line.
void append_iw(std::string& line, int value, int w);
void append_iw_whole(std::string& line, int value, int w);
void append_ew(std::string& line, float value, int w, int d);

// Free format: a blank, then the number as a reader reads it back exactly.
// Integers carry no point; reals always show one.
std::string free_int(int value);
std::string free_real(float value);

}  // namespace kor
