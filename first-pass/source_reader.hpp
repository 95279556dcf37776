// Delivers the input file character by character: the current line and column,
// the line count the error reports print, macros, and numbers inside symbols.
#pragma once

#include <array>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kora {

constexpr int line_len = 128;    // every line is blank-padded to this length; longer music is refused
constexpr int max_macros = 20;   // macro numbers 1 to 20

struct SourceState {
    std::unique_ptr<std::istream> owned;   // the opened <basename>.kor, when the reader owns it
    std::istream* in = nullptr;            // where lines come from

    std::string line = std::string(line_len, ' ');   // the current line, column c is line[c-1]
    int icol = line_len;       // column of the character last delivered; 128: read a new line first
    int linenum = 0;           // physical lines read from the input file so far
    int text_length = 0;       // characters of the last line read from the file, trailing blanks left out
    bool eof = false;          // a read met the end of the input file
    char lastchar = ' ';       // the last non-blank character delivered
    std::string file_line;     // the last line as read from the file, kept for its room

    // Macros: each one's text is a list of records, one per recorded part of a line.
    int macnum = 0;                 // the macro being recorded or played
    int recorded = 0;               // bit n set: macro n has been recorded
    bool recording = false;
    bool playing = false;
    bool restore = false;           // the played text is used up: restore the saved line next
    std::string savedline;          // the line and column to go back to after playback
    int savedcol = 0;
    std::size_t playpos = 0;        // next record of the macro being played
    int macro_end = 0;              // column of the end mark "M" found by the recorder, 0 if none
    std::array<std::vector<std::string>, max_macros + 1> macros;   // macros[n]: records of macro n

    // The printed number of the bar being read, for reports raised inside the
    // reader (macros). The driver points it at the block state; 0 in the header.
    std::function<int()> bar_now;

    // Character at column c (1 to 128); a blank outside the line.
    char at(int c) const { return c >= 1 && c <= line_len ? line[c - 1] : ' '; }
};

// Starts reading from a stream the caller keeps alive (tests, playback of text).
void attach_source(SourceState& src, std::istream& in);
// Opens a file for reading; false if it cannot be opened.
bool open_source(SourceState& src, const std::string& filename);

// Reads the next physical line of the input file into the current line, cut or
// padded to 128 columns, and counts it. False (and eof set) at the end of the file.
// Lines skipped whole by a symbol (header, title texts) are read with this; the
// caller decides whether a longer line is refused or warned of.
bool read_input_line(SourceState& src);

// Stops with the usual report at column 128 of the line last read when it had
// more than 128 characters, which no symbol may lose; bar is the one to report.
void refuse_long_line(const SourceState& src, int bar);

// For a line of text that korb keeps in a field of `field` characters (an
// instrument name, a title, a header text): a warning naming the line when the
// line last read is longer and will be cut. The run goes on.
void warn_if_cut(const SourceState& src, std::string_view what, int field);
// The warning itself: "WARNING: <what> in line <n> is cut to <field> characters".
void warn_cut(const SourceState& src, std::string_view what, int field);

// The character request: delivers the next character and advances the column,
// reading a new line (from the input or from a playing macro) when the current
// one is used up. At the end of the input it sets src.eof and returns a blank.
// Callers that must look at a character again move src.icol back by one.
// Within the line it is a step of the column, inline; the line change is not.
char nextchar_from_next_line(SourceState& src);
inline char nextchar(SourceState& src) {
    if (src.icol >= line_len) return nextchar_from_next_line(src);
    src.icol += 1;
    const char c = src.line[src.icol - 1];
    if (c != ' ') src.lastchar = c;
    return c;
}

// Moves the column over the blanks that follow it in the current line, as
// reading them one by one would; the next request reads past them.
inline void skip_blanks_in_line(SourceState& src) {
    while (src.icol < line_len && src.line[src.icol] == ' ') ++src.icol;
}

// Reads an unsigned decimal number whose first character (digit or ".") is the
// one at src.icol, already validated by the caller. Returns its value and
// leaves the column on, and ch equal to, the first character after it. A
// number that both begins and ends with "." leaves the final "." to the caller.
// A number cut by a line change stops with "Found "x" instead of number".
float readnum(SourceState& src, char& ch);

// The macro command, called after the symbol checker read "M": "MRn" records
// the following input up to the end mark "M" and reads it on, "MSn" stores it
// unread, "MPn" plays macro n, and "M" alone is an end mark (ignored).
void macro_command(SourceState& src);

}  // namespace kora
