// Dynamic marks ("p", "mf", "ff", ...) under a note, with the user's shifts.
#pragma once

#include <string>

namespace korb {

struct KorbState;

// The name of dynamic code 1 .. 12 ("pppp" .. "ffff"); empty for any other code.
std::string dynamic_name(int code);

// The dynamics of main note ip (within the bar) of voice ivx on staff iv, each one given,
// appended to the output line. No record for the note prints
// "problem finding idyndat" (error stop).
void write_dynamic(KorbState& st, int iv, int ivx, int ip);

}  // namespace korb
