// How a meter divides the bar into beam groups.
#pragma once

#include "second-pass/state/beam_tables.hpp"

namespace korb {

// Sets beamkind and beamgroups from the meter n/d and clears meternum, which is
// how a pending meter change is consumed. A bar may hold any number of groups
// (10/4 beams by five half bars).
void beams_from_meter(int& meternum, int meterden, BeamTables& beams);

}  // namespace korb
