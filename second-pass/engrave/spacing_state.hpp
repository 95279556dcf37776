// Extra horizontal space decided while engraving: ask, asx and hard-space lists.
#pragma once

namespace korb {

struct SpacingState {
};

}  // namespace korb
