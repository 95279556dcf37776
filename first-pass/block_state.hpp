// The input block being checked: its lines of music, voices, notes and timing.
#pragma once

namespace kora {

struct BlockState {
};

}  // namespace kora
