// Delivers the input file character by character: comment lines, macros, numbers.
#pragma once

namespace kora {

struct SourceState {
};

}  // namespace kora
