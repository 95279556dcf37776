// Cutting the bars into systems: each system takes the bars that come closest to
// its share of the width, then gets its fixed space and its spacing law.
#pragma once

#include <functional>
#include <vector>

#include "common/layout_file.hpp"
#include "first-pass/layout_input.hpp"
#include "first-pass/score_header.hpp"

namespace kora {

// The records of systems 1 .. `nsyst` over the bars 1 .. lay.nbars, handed
// to `take` one at a time, system 1 first. Every system gets at least one bar
// and the last one ends with the last bar. Prints the "cannot meet min. space
// rqmt" warning for each system too full.
void cut_systems(const LayoutInput& lay, const HeaderValues& hdr,
                 const std::function<void(const kor::SystemRecord&)>& take);

// The same records gathered in a list.
std::vector<kor::SystemRecord> cut_systems(const LayoutInput& lay, const HeaderValues& hdr);

}  // namespace kora
