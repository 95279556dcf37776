// How many systems stand on each page and how the page's height is shared
// between the systems and the staves within them.
#pragma once

#include <vector>

#include "common/layout_file.hpp"
#include "first-pass/layout_input.hpp"
#include "first-pass/score_header.hpp"

namespace kora {

// One record per page, page 1 first, for the final `npages` and `nsyst`.
// Forced page breaks that leave a page with no system stop the run.
std::vector<kor::PageRecord> page_records(const LayoutInput& lay, const HeaderValues& hdr, int figflag);

}  // namespace kora
