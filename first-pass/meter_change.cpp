// "m": a meter change at the start of a block. The counting meter sets the
// bar length from here on; the printed meter is checked and left to korb.
#include "common/console.hpp"
#include "common/durations.hpp"
#include "common/fields.hpp"
#include "common/printed_meter.hpp"
#include "first-pass/block_command_parts.hpp"
#include "first-pass/kora_state.hpp"

namespace kora {

namespace {

struct Meter {
    int num = 0;
    int den = 0;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One digit of a compact meter; anything else cannot be counted.
int digit_value(const KoraState& ks, char c) {
    if (!is_digit(c)) command_error(ks, "There must be a digit here!");
    return c - '0';
}

// A number written between slashes, columns first .. last; blanks are ignored.
int slash_field(const KoraState& ks, int first, int last) {
    int value = 0;
    for (int col = first; col <= last; ++col) {
        const char c = ks.src.at(col);
        if (c == ' ') continue;
        if (!is_digit(c)) command_error(ks, "There must be a digit here!", col);
        value = value * 10 + (c - '0');
    }
    return value;
}

// A count or a denominator in compact form: "o" is 1, "1" starts 10 to 19.
int compact_number(KoraState& ks, char c) {
    if (c == 'o') return 1;
    const int value = digit_value(ks, c);
    if (value != 1) return value;
    return 10 + digit_value(ks, next_char(ks));
}

// "3/4/": the numerator runs to the first "/", the denominator to the next
// "/" or blank within three characters. The column ends on that character.
Meter slash_meter(KoraState& ks) {
    const int start = ks.src.icol + 1;
    int slash = start;
    while (ks.src.at(slash) != '/') ++slash;
    int end = 0;
    for (int col = slash + 1; col <= slash + 3 && end == 0; ++col)
        if (ks.src.at(col) == '/') end = col;
    for (int col = slash + 1; col <= slash + 3 && end == 0; ++col)
        if (ks.src.at(col) == ' ') end = col;
    if (end == 0) command_error(ks, "There must be a digit here!", slash + 3);
    Meter m{slash_field(ks, start, slash - 1), slash_field(ks, slash + 1, end - 1)};
    ks.src.icol = end;
    return m;
}

// "34", "128", "o4", "-34": one character each, "1" and a digit for 10 to 19.
Meter compact_meter(KoraState& ks) {
    Meter m;
    const char c = next_char(ks);
    m.num = c == '-' ? -digit_value(ks, next_char(ks)) : compact_number(ks, c);
    m.den = compact_number(ks, next_char(ks));
    return m;
}

// One meter, in whichever form it is written; the column stands on the last
// character read.
Meter read_meter(KoraState& ks) {
    const int col = ks.src.icol;
    const bool slashes = ks.src.at(col + 1) == '/' || ks.src.at(col + 2) == '/' || ks.src.at(col + 3) == '/';
    return slashes ? slash_meter(ks) : compact_meter(ks);
}

}  // namespace

void meter_change(KoraState& ks) {
    if (!at_block_start(ks)) command_error(ks, "Meter change only OK in voice 1, at start of block!");
    if (in_first_block(ks) && ks.hdr.pickuplen > 0)
        command_error(ks, "Meter change in first block not allowed with a pickup!");
    ks.blk.began_with_meter = true;
    const Meter counting = read_meter(ks);
    ks.hdr.meternum = counting.num;
    if (counting.num == 0) command_error(ks, "Digit 0 not allowed here!", ks.src.icol - 1);
    // A bar cannot last less than nothing: a minus sign belongs to the printed meter only.
    if (counting.num < 0) command_error(ks, "Counting meter cannot be negative!", ks.src.icol - 1);
    const int printed_at = ks.src.icol + 1;
    const Meter printed = read_meter(ks);
    if (!kor::printable_meter(printed.num, printed.den))
        command_error(ks, "Printed meter cannot be printed!", printed_at);

    int beat = 16;
    int multiplier = 2;
    if (counting.den != 2) {
        multiplier = 1;
        const char code = counting.den == 16 ? '1' : counting.den <= 9 ? static_cast<char>('0' + counting.den) : ' ';
        beat = kor::units_of_code(code);
        if (beat == 0) {
            kor::console().line("");
            kor::error_stop("You entered an invalid note-length value:" + kor::free_int(counting.den));
        }
    }
    ks.blk.lenbar_now = ks.hdr.meternum * multiplier * beat;
    ks.hdr.meternum = 0;
}

}  // namespace kora
