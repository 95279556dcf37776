// The pieces the block-level commands share: where in the block a command
// stands, the bar it belongs to, and how it reads characters and stops.
#pragma once

#include <string_view>

namespace kora {

struct KoraState;

// c is one of the characters of set.
inline bool char_in(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// Where the line being read stands.
bool in_voice1(const KoraState& ks);       // the first voice of staff 1
bool in_staff1(const KoraState& ks);       // either voice of staff 1
bool at_block_start(const KoraState& ks);  // voice 1, and no note or rest in it yet
bool in_first_block(const KoraState& ks);  // no block has been finished yet

// The bar being read in `ibarcnt` numbering (the pickup bar counts as bar 1).
int bar_index_being_read(const KoraState& ks);

// The next character of the input.
char next_char(KoraState& ks);

// A number whose first character is the one just read; ch becomes the
// character that ends it, and the column stands on that character.
float number_here(KoraState& ks, char& ch);
// The same number as a count: the integer part of (value + 0.1). Values past
// what any score needs are held at 10^9, so that no count overflows.
int count_here(KoraState& ks, char& ch);

// The report for column col (default: the character last read) in the bar
// being read, then "Return code 1".
[[noreturn]] void command_error(const KoraState& ks, std::string_view message, int col);
[[noreturn]] void command_error(const KoraState& ks, std::string_view message);

// One command each; the first character has been read.
void page_dimension_or_header(KoraState& ks, char letter);   // "h", "l", "w"
void meter_change(KoraState& ks);                            // "m"
void transpose_or_key_change(KoraState& ks);                 // "K"
void forced_break(KoraState& ks);                            // "L"

}  // namespace kora
