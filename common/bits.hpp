// Packed words: several small fields share one 32-bit integer.
#pragma once

namespace kor {

namespace bits_detail {
inline unsigned shifted(unsigned value, int shift) {
    if (shift >= 32 || shift <= -32) return 0;
    return shift >= 0 ? value << shift : value >> -shift;
}
inline unsigned field_mask(int width) { return width >= 32 ? ~0u : (1u << width) - 1u; }
void warn_too_wide();   // prints the setbits warning line
}  // namespace bits_detail

// Stores ivalue into bits shift .. shift+width-1 of word. A value wider than the
// field prints "WARNING in setbits: ivalue > ibase" and spills into the bits above.
// A negative shift shifts right. Inline: the note tables are packed and unpacked
// many times for every note.
inline void setbits(int& word, int width, int shift, int ivalue) {
    const unsigned ibase = bits_detail::field_mask(width);
    if (static_cast<long long>(ivalue) > static_cast<long long>(ibase)) bits_detail::warn_too_wide();
    unsigned w = static_cast<unsigned>(word);
    w &= ~bits_detail::shifted(ibase, shift);
    w |= bits_detail::shifted(static_cast<unsigned>(ivalue), shift);
    word = static_cast<int>(w);
}

// Bits shift .. shift+width-1 of word; a negative shift shifts left.
inline int getbits(int word, int width, int shift) {
    const unsigned moved = bits_detail::shifted(static_cast<unsigned>(word), -shift);
    return static_cast<int>(moved & bits_detail::field_mask(width));
}

// Single bits, the common case.
inline bool btest(int word, int bit) { return ((static_cast<unsigned>(word) >> bit) & 1u) != 0; }
inline int ibset(int word, int bit) { return static_cast<int>(static_cast<unsigned>(word) | (1u << bit)); }
inline int ibclr(int word, int bit) { return static_cast<int>(static_cast<unsigned>(word) & ~(1u << bit)); }

}  // namespace kor
