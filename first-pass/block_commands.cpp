#include "first-pass/block_commands.hpp"

#include "common/console.hpp"
#include "common/numbers.hpp"
#include "first-pass/block_command_parts.hpp"
#include "first-pass/error_report.hpp"
#include "first-pass/kora_state.hpp"

#include <string_view>

namespace kora {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr float max_spacing_factor = 1000.0f;   // "Ai" and "AI"

// "C": a clef letter or digit; the line may not end right after it.
void clef_change(KoraState& ks) {
    if (!char_in(next_char(ks), "tsmanrb0123456")) command_error(ks, "Must have t,s,m,a,n,r,b or 1-6 after C!");
    ks.blk.clef_last = true;
}

// "R": repeat signs and double bars, in the top line only.
void repeat_or_double_bar(KoraState& ks) {
    if (!in_voice1(ks)) command_error(ks, "Repeats can only go in voice 1!");
    char c = next_char(ks);
    while (char_in(c, "lrdDb")) c = next_char(ks);
    if (c != ' ') command_error(ks, "Illegal character after \"R\" (repeat/double bar)!");
}

// "V": a volta over the top staff; its text runs to the next blank.
void volta(KoraState& ks) {
    if (!in_staff1(ks)) command_error(ks, "Voltas are only allowed in voice #1!");
    if (ks.blk.volta_seen) {
        auto& con = kor::console();
        con.line("");
        con.line("*******WARNING********");
        errmsg(ks.src, "There is more than one volta in this input block.", ks.src.icol, bar_being_read(ks));
        con.line("This may work in a score, but WILL NOT work in parts.");
        con.line("Safest to have only 1 volta per block, at the start of the block");
    }
    ks.blk.volta_seen = true;
    // korb keeps 10 characters of the text; "x" and "b" are options, not text.
    int text = 0;
    for (char c = next_char(ks); c != ' '; c = next_char(ks))
        if (c != 'x' && c != 'b') text += 1;
    if (text > 10) warn_cut(ks.src, "Volta text", 10);
}

// "P": page numbering, given where a block begins.
void page_numbering(KoraState& ks) {
    if (!at_block_start(ks)) command_error(ks, "Only allowed at beginning of block!");
    char c = next_char(ks);
    while (c == 'l' || c == 'r' || is_digit(c)) c = next_char(ks);
    if (c != ' ') command_error(ks, "Only \"l\", \"r\", or digit allowed after \"P\"!");
}

// "W.": the smallest space a note of this bar may get, in tenths.
void minimum_spacing(KoraState& ks) {
    if (next_char(ks) != '.') command_error(ks, "Next char after \" W\" must be \".\"!");
    const char digit = next_char(ks);
    if (!is_digit(digit)) command_error(ks, "Next char after \" W.\" must be 0-9!");
    ks.lay.bar_at(bar_index_being_read(ks)).minspace = static_cast<float>(digit - '0') * 0.1f;
}

// "Ti", "Tt", "Tc": a title line; its text is the next input line. korb prints
// the titles above the first system and the layout makes room for them on the
// first page only, so a title in a later block would be lost: it is refused.
void title(KoraState& ks) {
    if (!in_first_block(ks)) command_error(ks, "Titles must be in the first input block!");
    const char kind = next_char(ks);
    const int bit = kind == 'i' ? title_i : kind == 't' ? title_t : kind == 'c' ? title_c : 0;
    if (bit == 0) command_error(ks, "Must put \"i\", \"t\", or \"c\" after \"T\"!");
    ks.lay.titleword |= bit;   // a kind given again replaces its line: it is still one line
    read_input_line(ks.src);
    warn_if_cut(ks.src, "Title text", 60);
    ks.src.icol = line_len;
}

// The "A" factors, refused at their letter where korb could not use them:
// the bar-line factor is written in kortex.dat with five decimals and in
// \afterruleskip with three in five columns; "I" divides the interstaff of a
// later "i", whose product is kept within what a page line can hold.
void check_factor(const KoraState& ks, char option, float value, int letter_col) {
    if (option == 'a' && !(value >= 0.001f && value <= 9.999f))
        command_error(ks, "Bar-line factor after \"Aa\" must be from 0.001 to 9.999!", letter_col);
    if (option == 'I' && !(value >= 0.001f && value <= max_spacing_factor))
        command_error(ks, "Spacing factor after \"AI\" must be from 0.001 to 1000!", letter_col);
    if (option == 'i' && !(value <= max_spacing_factor))
        command_error(ks, "Spacing factor after \"Ai\" must be at most 1000!", letter_col);
}

// "A": options; "a", "i" and "I" carry the spacing factors the layout uses.
void options(KoraState& ks) {
    for (;;) {
        const char c = next_char(ks);
        if (char_in(c, "rbsd")) continue;
        if (c != 'a' && c != 'i' && c != 'I') {
            if (c != ' ') command_error(ks, "The only legal entries after \"A\" are \"r,s,b,a,i,I,d\"!");
            return;
        }
        const int letter_col = ks.src.icol;
        next_char(ks);
        char end = ' ';
        const float value = number_here(ks, end);
        check_factor(ks, c, value, letter_col);
        if (c == 'a') ks.lay.barfac = value;
        if (c == 'i' && in_first_block(ks)) ks.lay.firstpagefac = value;
        if (c == 'I') ks.lay.allpagesfac = value;
        ks.src.icol -= 1;   // the character that ended the number is the next option
    }
}

// "S": the number of systems and, after "P", of pages.
void systems_and_pages(KoraState& ks) {
    if (!in_first_block(ks)) command_error(ks, "\"S\" can only be in first input block!");
    next_char(ks);
    char end = ' ';
    ks.hdr.nsyst = count_here(ks, end);
    if (end != 'P') return;
    next_char(ks);
    ks.hdr.npages = count_here(ks, end);
}

}  // namespace

bool in_voice1(const KoraState& ks) { return ks.blk.ivx == 1; }

bool in_staff1(const KoraState& ks) { return ks.blk.iv == 1; }

bool at_block_start(const KoraState& ks) { return in_voice1(ks) && ks.blk.voice[1].nnl == 0; }

bool in_first_block(const KoraState& ks) { return ks.bars.ibarcnt == 0; }

int bar_index_being_read(const KoraState& ks) { return ks.bars.ibarcnt + ks.blk.nbars + 1; }

char next_char(KoraState& ks) { return nextchar(ks.src); }

float number_here(KoraState& ks, char& ch) { return readnum(ks.src, ch); }

int count_here(KoraState& ks, char& ch) { return kor::intof(number_here(ks, ch)); }

void command_error(const KoraState& ks, std::string_view message, int col) {
    errstop(ks.src, message, col, bar_being_read(ks));
}

void command_error(const KoraState& ks, std::string_view message) {
    command_error(ks, message, ks.src.icol);
}

bool is_block_command(char first) { return char_in(first, "lhwmCRVBPWTAKSLF"); }

void block_command(KoraState& ks, char first) {
    switch (first) {
        case 'h':
        case 'l':
        case 'w': page_dimension_or_header(ks, first); break;
        case 'm': meter_change(ks); break;
        case 'C': clef_change(ks); break;
        case 'R': repeat_or_double_bar(ks); break;
        case 'V': volta(ks); break;
        case 'B': break;   // accepted; only the second pass gives it a meaning
        case 'P': page_numbering(ks); break;
        case 'W': minimum_spacing(ks); break;
        case 'T': title(ks); break;
        case 'A': options(ks); break;
        case 'K': transpose_or_key_change(ks); break;
        case 'S': systems_and_pages(ks); break;
        case 'L': forced_break(ks); break;
        case 'F': ks.blk.figures_on = false; break;
        default: break;
    }
}

}  // namespace kora
