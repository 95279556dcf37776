// "L": a forced line break "Ls" (system s begins at the bar being read), with
// an optional page break "Pp" (page p begins with system s) and an optional
// movement break "M" with its options.
#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/block_command_parts.hpp"
#include "first-pass/kora_state.hpp"

#include <string>
#include <string_view>

namespace kora {

namespace {

// A count that must begin with a digit 1 to 9; ch becomes the character after it.
int count_after(KoraState& ks, std::string_view message, char& ch) {
    const char first = next_char(ks);
    if (!char_in(first, "123456789")) command_error(ks, message);
    return count_here(ks, ch);
}

// With npages 0 the systems are not counted yet, so a break by system number
// may be meaningless: the musician decides. Any answer but "y" ends the run.
void confirm_break_without_pages(int system) {
    auto& con = kor::console();
    con.line("");
    con.line("WARNING! You forced a line break at line " + kor::free_int(system) + " but npage = 0.  Continue?");
    if (!con.confirm()) kor::error_stop();
}

// "n": a new set of instruments from the header's list, with one clef per staff.
void new_instruments(KoraState& ks) {
    constexpr std::string_view staves_message = "New set of instruments must have 1 to 7 staves!";
    HeaderValues& hdr = ks.hdr;
    hdr.nv = 0;
    const char count = next_char(ks);
    if (count < '1' || count > '7') command_error(ks, "New noinst must come here!");
    for (int k = 0; k < count - '0'; ++k) {
        const char c = next_char(ks);
        const int inst = c - '0';
        if (c < '1' || c > '9' || inst > hdr.noinst || inst >= static_cast<int>(hdr.nsperi.size()))
            command_error(ks, "Must enter inst. # from orig. list here!");
        hdr.nv += hdr.nsperi[inst];
        if (hdr.nv > max_staves) command_error(ks, staves_message);
    }
    if (hdr.nv < 1) command_error(ks, staves_message);   // staff counts from the header may be 0
    for (int j = 1; j <= hdr.nv; ++j)
        if (!char_in(next_char(ks), "tsmanrb0123456"))
            command_error(ks, "Must have t,s,m,a,n,r,b or 1-6 as clef symbol here!");
    BlockState& blk = ks.blk;
    for (int j = 1; j <= hdr.nv; ++j) {
        blk.nvmx[j] = 1;
        blk.ivmx2[j] = 0;
        // The line being read keeps what it has counted so far in its bars.
        if (j != blk.ivx) blk.voice[j] = VoiceLine{};
    }
    blk.nvoices = hdr.nv;
}

// The options of a movement break, up to the blank that ends the symbol.
void movement_options(KoraState& ks, MovementBreak& movement) {
    char c = next_char(ks);
    for (;;) {
        if (c == ' ') return;
        if (c == '+') {
            count_after(ks, "Integer required here!", c);   // the vertical space, korb's
        } else if (c == 'i') {
            if (!char_in(next_char(ks), ".123456789")) command_error(ks, "Decimal number required here!");
            movement.indent = number_here(ks, c);
        } else if (c == 'c') {
            c = next_char(ks);
        } else if (c == 'r') {
            const char sign = next_char(ks);
            if (sign != '+' && sign != '-')
                command_error(ks, "Must have \"+\" or \"-\" after \"r\" as movement break option!");
            c = next_char(ks);
        } else if (c == 'n') {
            new_instruments(ks);
            c = next_char(ks);
        } else {
            command_error(ks, "Illegal character after Movement break symbol!");
        }
    }
}

void movement_break(KoraState& ks, int system) {
    auto& movements = ks.lay.movements;
    movements.push_back(MovementBreak{system, 0.0f});
    movement_options(ks, movements.back());
    if (movements.back().indent < 0.001f) {
        // Not given: the first movement takes the score's indentation, later ones the previous one's.
        const std::size_t n = movements.size();
        movements.back().indent = n == 1 ? ks.hdr.indentfrac : movements[n - 2].indent;
    }
}

}  // namespace

void forced_break(KoraState& ks) {
    auto& breaks = ks.lay.linebreaks;
    breaks.push_back(LineBreak{bar_index_being_read(ks), 0});
    char c = ' ';
    const int system = count_after(ks, "Need integer to define forced line break!", c);
    breaks.back().system = system;
    if (breaks.size() > 2 && breaks[breaks.size() - 2].system >= system)
        command_error(ks, "You already forced a line break at a later line!", ks.src.icol - 1);
    if (ks.hdr.npages == 0) {
        confirm_break_without_pages(system);
    } else {
        if (system > ks.hdr.nsyst) command_error(ks, "Forced line break at line num > nsyst!");
        if (!char_in(c, " PM")) command_error(ks, "Must have \" \", \"P\", or \"M\" here!");
    }
    if (c == 'P') {
        const int page = count_after(ks, "Need integer to define forced page break!", c);
        ks.lay.pagebreaks.push_back(PageBreak{page, system});
    }
    if (c != ' ' && c != 'M') command_error(ks, "Illegal character in linebreak symbol!");
    if (c == 'M') movement_break(ks, system);
}

}  // namespace kora
