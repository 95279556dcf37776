// "K": "K+n+m" with n not 0 transposes the piece by n steps into the key m
// (first block only); "K+0+m" changes the key to m, once per block.
#include <cstdlib>
#include <string>

#include "common/layout_file.hpp"
#include "first-pass/block_command_parts.hpp"
#include "first-pass/kora_state.hpp"

namespace kora {

namespace {

// A sign already read, then a number: the signed integer value. ch becomes
// the character that ends the number.
int signed_count(KoraState& ks, char sign, char& ch) {
    next_char(ks);
    const int value = count_here(ks, ch);
    return sign == '-' ? -value : value;
}

// korb prints a key as one sign and one digit: a key no signature can have
// stops the run at the "K".
int printable_key(const KoraState& ks, int key, int k_col) {
    if (std::abs(key) > kor::max_key_signs)
        command_error(ks, "A key signature has at most " + std::to_string(kor::max_key_signs) + " sharps or flats!",
                      k_col);
    return key;
}

void record_key_change(KoraState& ks, int newkey, int k_col) {
    if (ks.blk.keychange_seen) command_error(ks, "Only one key change allowed per input block!");
    ks.blk.keychange_seen = true;
    const int lenbar = ks.blk.lenbar_now;
    KeyChange change;
    change.midbar = lenbar != 0 && ks.blk.voice[ks.blk.ivx].itsofar % lenbar != 0;
    change.bar = ks.bars.ibarcnt + ks.blk.nbars + (change.midbar ? 1 : 0);
    change.key = printable_key(ks, newkey + ks.blk.itransamt, k_col);
    ks.lay.keychanges.push_back(change);
}

}  // namespace

void transpose_or_key_change(KoraState& ks) {
    const int k_col = ks.src.icol;
    const char sign1 = next_char(ks);
    if (sign1 != '+' && sign1 != '-') command_error(ks, "\"K\" (transpose or key change) must be followed by \"+,-\"!");
    char sign2 = ' ';
    const int n = signed_count(ks, sign1, sign2);
    if (sign2 != '+' && sign2 != '-') command_error(ks, "1st number after \"K\" must be followed by \"+,-\"!");
    char end = ' ';
    const int m = signed_count(ks, sign2, end);
    if (n == 0) {
        record_key_change(ks, m, k_col);
        return;
    }
    if (!in_first_block(ks)) command_error(ks, "Transposition must be at top of first input block!");
    ks.hdr.key_at_start = printable_key(ks, m, k_col);
    ks.blk.itransamt = m - ks.hdr.keysig;
}

}  // namespace kora
