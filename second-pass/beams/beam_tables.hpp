// The beams of the bar being engraved, per voice, and their geometry.
#pragma once

namespace korb {

struct BeamTables {
};

}  // namespace korb
