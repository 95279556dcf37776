// How a meter divides the bar into beam groups.
#include "second-pass/beams/beam_meter.hpp"

#include <algorithm>

namespace korb {

void beams_from_meter(int& meternum, int meterden, BeamTables& beams) {
    const int n = meternum;
    const int d = meterden;
    if (d == 4) {
        // Quarter beats: duple meters beam by halves of the bar, triple ones by the whole bar.
        if (n % 3 != 0) {
            beams.beamkind = 1;
            beams.beamgroups = n / 2;
        } else {
            beams.beamkind = 2;
            beams.beamgroups = n / 3;
        }
    } else if (d == 2) {
        beams.beamkind = 1;
        beams.beamgroups = n == 3 ? 3 : 2 * n / d;
    } else {
        // Eighth (and other) beats are compound: one group per dotted beat.
        beams.beamkind = 3;
        beams.beamgroups = n / 3;
    }
    meternum = 0;
    beams.beamgroups = std::max(beams.beamgroups, 1);
}

}  // namespace korb
