#include "first-pass/score_header.hpp"

#include "common/console.hpp"
#include "common/durations.hpp"
#include "common/fields.hpp"
#include "common/layout_file.hpp"
#include "common/numbers.hpp"
#include "common/printed_meter.hpp"
#include "first-pass/error_report.hpp"
#include "first-pass/source_reader.hpp"

#include <cstdlib>
#include <string_view>

namespace kora {

namespace {

constexpr std::string_view clef_symbols = "brnamst0123456";

// kortex.dat writes 0.38 x the music size as F10.5 and korb reads it back
// free-form: it must keep the field's leading blank, so stay below 1000.
constexpr int max_music_size = 2631;

[[noreturn]] void header_ended() { kor::error_stop("Input file ended inside the header"); }

bool is_comment(const SourceState& src) { return src.at(1) == '%'; }

// The next line that is not a comment line.
void next_text_line(SourceState& src) {
    do {
        if (!read_input_line(src)) header_ended();
    } while (is_comment(src));
}

// The next line that is not a comment line, which no reader may cut.
void next_content_line(SourceState& src) {
    next_text_line(src);
    refuse_long_line(src, 0);
}

// The next instrument name: korb keeps 79 characters of it.
void next_instrument_name(SourceState& src) {
    next_text_line(src);
    warn_if_cut(src, "Instrument name", 79);
}

// A written number as a real, if it is one: an optional "-", digits with at
// most one point, at least one digit.
bool decimal(const std::string& text, float& value) {
    // The caller passes at least one character. A lone "-" or "." gets through the loop but fails
    // the digit count, and "4-3" fails at its inner minus.
    std::size_t i = text[0] == '-' ? 1 : 0;
    int ndig = 0, npoint = 0;
    for (; i < text.size(); ++i) {
        if (text[i] == '.')
            ++npoint;
        else if (text[i] >= '0' && text[i] <= '9')
            ++ndig;
        else
            return false;
    }
    if (ndig == 0 || npoint > 1) return false;
    value = std::strtof(text.c_str(), nullptr);
    return true;
}

// Header numbers stand anywhere on the lines after the comments, in order;
// this reader keeps its own position in the shared current line.
struct HeadNumbers {
    SourceState& src;
    int pos;   // column of the last character taken; 128: read a new line

    float next() {
        for (;;) {
            if (pos >= line_len) {
                next_content_line(src);
                pos = 0;
            }
            do ++pos;
            while (pos <= line_len - 1 && src.at(pos) == ' ');
            if (pos <= line_len - 1) break;
            pos = line_len;
        }
        std::string text;
        while (pos <= line_len && std::string_view("0123456789.-").find(src.at(pos)) != std::string_view::npos)
            text.push_back(src.at(pos++));
        if (text.empty()) kor::error_stop("Found \"" + std::string(1, src.at(pos)) + "\" instead of number");
        float value = 0;
        if (!decimal(text, value)) kor::error_stop("Found \"" + text + "\" instead of number");
        if (!kor::fits_count(value)) kor::error_stop(std::string(kor::header_number_too_big) + text);
        if (pos > line_len) pos = line_len;
        return value;
    }

    // A count: the integer part of (value + 0.1).
    int count() { return kor::intof(next()); }
};

void read_instruments(HeadNumbers& num, HeaderValues& hdr) {
    const int n = num.count();
    // Zero or a negative n announces explicit staff counts: -2 gives 3 instruments, whose counts
    // are the next 3 numbers. A positive n gives every instrument one staff except the first,
    // which takes the remainder: 4 staves and 3 instruments make 2, 1, 1. Entries are indexed from
    // 1.
    if (n <= 0) {
        hdr.noinst = 1 - n;
        if (hdr.noinst > hdr.nv) kor::error_stop("Number of instruments cannot exceed number of staves");
        hdr.nsperi.assign(hdr.noinst + 1, 0);
        for (int i = 1; i <= hdr.noinst; ++i) hdr.nsperi[i] = num.count();
        return;
    }
    hdr.noinst = n;
    if (hdr.noinst > hdr.nv) kor::error_stop("Number of instruments cannot exceed number of staves");
    hdr.nsperi.assign(hdr.noinst + 1, 1);
    hdr.nsperi[0] = 0;
    hdr.nsperi[1] = hdr.nv - hdr.noinst + 1;
}

void read_numbers(HeadNumbers& num, HeaderValues& hdr) {
    hdr.nv = num.count();
    if (hdr.nv > 7) kor::error_stop("Number of voices cannot exceed" + kor::iw(7, 3));
    if (hdr.nv < 1) kor::error_stop("Number of voices must be at least" + kor::iw(1, 3));
    read_instruments(num, hdr);
    hdr.meternum = num.count();
    hdr.meterden = num.count();
    hdr.meternump = num.count();
    hdr.meterdenp = num.count();
    hdr.mtrnum0 = num.next();
    hdr.keysig = kor::nearest(num.next());
    hdr.npages = num.count();
    hdr.nsyst = num.count();
    hdr.musicpts = num.count();
    hdr.indentfrac = num.next();
    if (hdr.npages > hdr.nsyst) kor::error_stop("Error in input file: npages > nsyst");
    if (hdr.npages < 0) kor::error_stop("Error in input file: npages < 0");
    if (hdr.musicpts < 1) kor::error_stop("Music size must be at least" + kor::iw(1, 3));
    if (hdr.musicpts > max_music_size) kor::error_stop("Music size cannot exceed" + kor::iw(max_music_size, 5));
    if (std::abs(hdr.keysig) > kor::max_key_signs)
        kor::error_stop("Key signature cannot exceed" + kor::iw(kor::max_key_signs, 3) + " sharps or flats");
    if (!kor::printable_meter(hdr.meternump, hdr.meterdenp))
        kor::error_stop("Printed meter in header cannot be printed");
}

void read_clefs(SourceState& src, HeaderValues& hdr) {
    next_content_line(src);
    for (int i = 1; i <= hdr.nv; ++i)
        if (clef_symbols.find(src.at(i)) == std::string_view::npos)
            errstop(src, "There should be a clef symbol here!", i, 0);
    // The blank proves that there are exactly nv clefs, one column per staff.
    if (src.at(hdr.nv + 1) != ' ') errstop(src, "There should be a blank here!", hdr.nv + 1, 0);
    hdr.clefs = src.line.substr(0, hdr.nv);
    hdr.treble_first = src.at(1) == 't';
}

void read_path(SourceState& src) {
    next_content_line(src);
    int last = 0;
    while (last < line_len && src.at(last + 1) != ' ') ++last;
    // The path is only checked for its closing separator; nothing is stored.
    const char c = src.at(last);
    if (last == 0 || (c != '/' && c != ':' && c != '\\'))
        errstop(src, "Last character of pathname is not \"/\",\":\", or \"\\\"!", last < 1 ? 1 : last, 0);
}

// An optional TeX preamble between two lines that begin with "---".
bool skip_preamble(SourceState& src) {
    if (src.line.compare(0, 3, "---") != 0) return false;
    do {
        if (!read_input_line(src)) kor::error_stop("You did not terminate type 0 TeX input with \"---\"");
        refuse_long_line(src, 0);   // korb copies each line of it whole
    } while (src.line.compare(0, 3, "---") != 0);
    return true;
}

}  // namespace

void read_header(SourceState& src, HeaderValues& hdr) {
    src.linenum = 0;
    next_content_line(src);
    HeadNumbers num{src, skip_preamble(src) ? line_len : 0};
    read_numbers(num, hdr);
    for (int i = 1; i <= hdr.noinst; ++i) next_instrument_name(src);
    read_clefs(src, hdr);
    read_path(src);
    src.icol = line_len;
}

// Call once per meter read: it uses up meternum, and a second call without a new one stops at the
// check for a numerator below 1.
void meter_lengths(HeaderValues& hdr) {
    const char code = hdr.meterden >= 0 && hdr.meterden <= 9 ? static_cast<char>('0' + hdr.meterden)
                      : hdr.meterden == 16                   ? '1'
                                                             : ' ';
    hdr.beatlen = kor::units_of_code(code);
    if (hdr.beatlen == 0) {
        kor::console().line("");
        kor::error_stop("You entered an invalid note-length value:" + kor::free_int(hdr.meterden));
    }
    hdr.multiplier = 1;
    // Halves are counted as two beats of 16 units, so 3/2 gives 3 * 2 * 16 = 96 units for the bar.
    if (hdr.meterden == 2) {
        hdr.beatlen = 16;
        hdr.multiplier = 2;
    }
    if (hdr.meternum < 1) kor::error_stop("Meter numerator must be at least" + kor::iw(1, 3));
    if (hdr.meternum > 1000) kor::error_stop("Meter numerator cannot exceed" + kor::iw(1000, 5));
    hdr.lenbar = hdr.meternum * hdr.multiplier * hdr.beatlen;
    if (hdr.mtrnum0 < 0) kor::error_stop("Pickup length mtrnum0 cannot be negative");
    // The added 0.1 keeps a product just under a whole number from being cut to the unit below.
    // With denominator 2, a pickup of 0.5 gives 32 * 0.5 + 0.1 = 16.1, stored as 16.
    float pickup = static_cast<float>(hdr.multiplier * hdr.beatlen) * hdr.mtrnum0 + 0.1f;
    if (pickup > 1.0e6f) pickup = 1.0e6f;   // far longer than any bar: the pickup check refuses it
    hdr.pickuplen = static_cast<int>(pickup);
    hdr.meternum = 0;
}

}  // namespace kora
