#include "common/bits.hpp"

#include "common/console.hpp"

namespace kor {
namespace {

unsigned shifted(unsigned value, int shift) {
    if (shift >= 32 || shift <= -32) return 0;
    return shift >= 0 ? value << shift : value >> -shift;
}

unsigned field_mask(int width) { return width >= 32 ? ~0u : (1u << width) - 1u; }

}  // namespace

void setbits(int& word, int width, int shift, int ivalue) {
    unsigned ibase = field_mask(width);
    if (static_cast<long long>(ivalue) > static_cast<long long>(ibase))
        console().line("WARNING in setbits: ivalue > ibase");
    unsigned w = static_cast<unsigned>(word);
    w &= ~shifted(ibase, shift);
    w |= shifted(static_cast<unsigned>(ivalue), shift);
    word = static_cast<int>(w);
}

int getbits(int word, int width, int shift) {
    unsigned w = static_cast<unsigned>(word);
    unsigned moved = shifted(w, -shift);
    return static_cast<int>(moved & field_mask(width));
}

}  // namespace kor
