// Numbers and meters inside symbols: digits and points, a sign in front where the
// symbol allows one.
#include <cctype>
#include <cstdlib>

#include "common/console.hpp"
#include "common/durations.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

[[noreturn]] void no_number(char term) {
    std::string msg = "Found \"";
    msg += term;
    msg += "\" instead of number";
    kor::plain_stop(msg);
}

// A decimal integer written in columns from..to (blanks ignored); 0 when there is none.
int column_integer(const ReaderState& rd, int from, int to) {
    int value = 0;
    bool negative = false;
    for (int col = from; col <= to; ++col) {
        char c = char_at(rd, col);
        if (c == '-') negative = true;
        if (is_digit(c) && value < 100000) value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

// One character of the compact meter form: "o" is 1, "1" and a digit 10 to 19.
int compact_meter_value(KorbState& st, char c) {
    if (c == 'o') return 1;
    if (c == '1') {
        char d = next_char(st);
        if (is_digit(d)) return 10 + (d - '0');
        st.notes.rd.icol -= 1;   // a plain 1
        return 1;
    }
    return c - '0';
}

}  // namespace

float read_number(KorbState& st, char& term) {
    ReaderState& rd = st.notes.rd;
    int s = rd.icol;
    do {
        term = next_char(st);
    } while (is_digit(term) || term == '.');
    int e = rd.icol - 1;
    if (e < s) no_number(term);
    if (e > s && char_at(rd, s) == '.' && char_at(rd, e) == '.') {
        e -= 1;
        rd.icol -= 1;
    }
    std::string text = rd.linebuf.substr(static_cast<std::size_t>(s), static_cast<std::size_t>(e - s + 1));
    bool digits = false;
    for (char c : text) digits = digits || is_digit(c);
    if (!digits) {
        // the character that stands where the number should begin
        std::size_t at = text.find_first_not_of("+-.");
        no_number(at == std::string::npos ? term : text[at]);
    }
    return std::strtof(text.c_str(), nullptr);
}

void read_meter(KorbState& st, int& num, int& den) {
    ReaderState& rd = st.notes.rd;
    bool slash = false;
    for (int col = rd.icol + 1; col <= rd.icol + 3; ++col) slash = slash || char_at(rd, col) == '/';
    if (slash) {
        int from = rd.icol + 1;
        if (char_at(rd, from) == '/') from += 1;   // the slash that ended the meter before
        int bar = from;
        while (bar <= 128 && char_at(rd, bar) != '/') ++bar;
        num = column_integer(rd, from, bar - 1);
        int end = 0;
        for (int col = bar + 1; col <= bar + 3 && end == 0; ++col)
            if (char_at(rd, col) == '/') end = col;
        for (int col = bar + 1; col <= 128 && end == 0; ++col)
            if (char_at(rd, col) == ' ') end = col;
        if (end == 0) end = 129;
        den = column_integer(rd, bar + 1, end - 1);
        rd.icol = end > 128 ? 128 : end;
        return;
    }
    char c = next_char(st);
    if (c == '-') {
        num = -(next_char(st) - '0');
    } else {
        num = compact_meter_value(st, c);
    }
    den = compact_meter_value(st, next_char(st));
}

}  // namespace korb
