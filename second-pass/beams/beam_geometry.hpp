// Where a beam lies and how steep it is.
#pragma once

#include <span>

namespace korb {

struct KorbState;

// The median slope of all pairs of sounding notes (levels per natural unit).
// Level pairs count three times; of two middle entries the smaller in size wins.
float median_pair_slope(std::span<const float> x, std::span<const float> p);

// Positions, slope and level of beam ib of voice ivx on staff iv, into st.beams.geo.
// Sets st.beams.beamstate to 1 when the beam's first note is a rest.
void beam_geometry(KorbState& st, int iv, int ivx, int ib);

}  // namespace korb
