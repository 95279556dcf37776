// The score header: staves, instruments, meter, pickup, key, pages, systems, size.
#pragma once

namespace kora {

struct HeaderValues {
};

}  // namespace kora
