// The open slurs and ties and the pool of nine TeX slur numbers, for the whole run.
#pragma once

namespace korb {

struct SlurState {
};

}  // namespace korb
