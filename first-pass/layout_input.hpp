// What the layout needs from the whole input: bar measurements, breaks, page size, factors.
#pragma once

namespace kora {

struct LayoutInput {
};

}  // namespace kora
