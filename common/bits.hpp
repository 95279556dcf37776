// Packed words: several small fields share one 32-bit integer.
#pragma once

namespace kor {

namespace bits_detail {
inline unsigned shifted(unsigned value, int shift) {
    if (shift >= 32 || shift <= -32) return 0;
    return shift >= 0 ? value << shift : value >> -shift;
}
constexpr unsigned field_mask(int width) { return width >= 32 ? ~0u : (1u << width) - 1u; }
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

// ---- Named flags and fields ---------------------------------------------------
// Each packed word declares its bits once, beside the word, as a Bit or a Field;
// everything else reads and writes the word through has/get/set by those names.

// One flag: bit `pos` of the word.
struct Bit {
    int pos;
};

// A small unsigned number in bits shift .. shift+width-1 of the word.
struct Field {
    int shift;
    int width;
};

// Several flags of one word, to test or copy together.
struct Flags {
    unsigned mask = 0;
    constexpr Flags() = default;
    constexpr Flags(Bit b) : mask(1u << b.pos) {}
    constexpr Flags(Field f) : mask(bits_detail::field_mask(f.width) << f.shift) {}
};
constexpr Flags operator|(Flags a, Flags b) { Flags r; r.mask = a.mask | b.mask; return r; }
constexpr Flags operator-(Flags a, Flags b) { Flags r; r.mask = a.mask & ~b.mask; return r; }

inline bool has(int word, Bit b) { return btest(word, b.pos); }
inline void set(int& word, Bit b) { word = ibset(word, b.pos); }
inline void clear(int& word, Bit b) { word = ibclr(word, b.pos); }

inline int get(int word, Field f) { return getbits(word, f.width, f.shift); }
// A value wider than the field warns and spills, as setbits does.
inline void set(int& word, Field f, int value) { setbits(word, f.width, f.shift, value); }
// value cut to the field's width: a negative value keeps its low bits.
inline int cut(Field f, int value) {
    return static_cast<int>(static_cast<unsigned>(value) & bits_detail::field_mask(f.width));
}

// Any of the flags set; the word with only those flags kept.
inline bool has_any(int word, Flags f) { return (static_cast<unsigned>(word) & f.mask) != 0; }
inline int only(int word, Flags f) { return static_cast<int>(static_cast<unsigned>(word) & f.mask); }

}  // namespace kor
