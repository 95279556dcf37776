/*
 * Keeps the console out of the header that holds the inline packing code.
 */
#include "common/bits.hpp"

#include "common/console.hpp"

namespace kor::bits_detail {

void warn_too_wide() { console().line("WARNING in setbits: ivalue > ibase"); }

}  // namespace kor::bits_detail
