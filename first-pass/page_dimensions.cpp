// "h", "l" and "w": the page height and line width given in the first block,
// or a header line ("h") or second header line ("l") whose text is the next
// input line.
#include "common/layout_file.hpp"
#include "first-pass/block_command_parts.hpp"
#include "first-pass/kora_state.hpp"

#include <cmath>
#include <string>

namespace kora {

namespace {

// A dimension in points from the number and the unit that ends it: points
// (blank or "p"), inches ("i") or millimetres ("m"), rounded to whole points.
float dimension(KoraState& ks) {
    if (!in_first_block(ks)) command_error(ks, "Symbol must go at top of first input block!");
    char unit = ' ';
    const float number = number_here(ks, unit);
    float value = 0.0f;
    if (unit == ' ' || unit == 'p')
        value = number + 0.5f;
    else if (unit == 'i')
        value = number * 72.0f + 0.5f;
    else if (unit == 'm')
        value = number / 25.4f * 72.0f + 0.5f;
    else
        command_error(ks, "Illegal unit; must be \"p\",\"i\",or\"m\"!");
    return std::trunc(value);   // the whole points, also for a size no int can hold
}

// korb prints the line width in three columns and the page height with all
// its digits; a dimension of no whole point makes no page. The report points
// at the letter.
void check_printable(const KoraState& ks, bool height, float points, int letter_col) {
    if (!height && !(points >= 1.0f && points <= 999.0f))
        command_error(ks, "Line width must be from 1 to 999 points!", letter_col);
    if (height && !(points >= 1.0f && points <= kor::max_layout_real))
        command_error(ks, "Page height must be from 1 to 1000000000 points!", letter_col);
}

// The text line that follows a header symbol written alone at the start of a line.
void skip_text_line(KoraState& ks, char letter, int letter_col) {
    if (letter == 'w') command_error(ks, "Symbol \"w\" (width) must be followed by a digit!");
    if (letter_col != 1) command_error(ks, "\"h\" or \"l\" must be first character in line!", ks.src.icol - 1);
    // korb places the text above the top staff when the block begins and refuses it
    // anywhere else, so it is refused here already, where the line can be shown.
    if (!in_staff1(ks) || ks.blk.voice[1].nnl > 0)
        command_error(ks, std::string("You entered \"") + letter + "\" not at beginning of block!", letter_col);
    read_input_line(ks.src);
    warn_if_cut(ks.src, letter == 'h' ? "Header text" : "Second header line", 80);
    ks.src.icol = line_len;
}

}  // namespace

void page_dimension_or_header(KoraState& ks, char letter) {
    const int letter_col = ks.src.icol;
    const char c = next_char(ks);
    if (!char_in(c, "0123456789.+- "))
        command_error(ks, "Illegal character after \"l\", \"w\", or \"h\"!");
    if (letter == 'h') ks.lay.headerline = true;
    if ((c >= '0' && c <= '9') || c == '.') {
        const float points = dimension(ks);
        check_printable(ks, letter == 'h', points, letter_col);
        if (letter == 'h')
            ks.lay.pageheight = points;
        else
            ks.lay.linewidth = points;
        return;
    }
    if (c == '+' || c == '-') {
        if (letter != 'h') command_error(ks, "\"+\" or \"-\" not permitted here!");
        const char digit = next_char(ks);
        if (digit < '1' || digit > '9') command_error(ks, "There must be a digit here!");
    }
    skip_text_line(ks, letter, letter_col);
}

}  // namespace kora
