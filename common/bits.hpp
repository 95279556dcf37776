// Packed words: several small fields share one 32-bit integer.
#pragma once

namespace kor {

// Stores ivalue into bits shift .. shift+width-1 of word. A value wider than the
// field prints "WARNING in setbits: ivalue > ibase" and spills into the bits above.
// A negative shift shifts right.
void setbits(int& word, int width, int shift, int ivalue);

// Bits shift .. shift+width-1 of word; a negative shift shifts left.
int getbits(int word, int width, int shift);

// Single bits, the common case.
inline bool btest(int word, int bit) { return ((static_cast<unsigned>(word) >> bit) & 1u) != 0; }
inline int ibset(int word, int bit) { return static_cast<int>(static_cast<unsigned>(word) | (1u << bit)); }
inline int ibclr(int word, int bit) { return static_cast<int>(static_cast<unsigned>(word) & ~(1u << bit)); }

}  // namespace kor
