// How a meter divides the bar into beam groups.
#pragma once

#include "second-pass/beams/beam_tables.hpp"

namespace korb {

// Sets beamkind and beamgroups from the meter n/d and clears meternum, which is
// how a pending meter change is consumed. A meter needing more groups than the
// tables hold stops the run with a clear message.
void beams_from_meter(int& meternum, int meterden, BeamTables& beams);

}  // namespace korb
