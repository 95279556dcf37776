#include "first-pass/source_reader.hpp"

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/numbers.hpp"
#include "first-pass/error_report.hpp"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace kora {

namespace {

// A text as a line of exactly 128 columns: the tail cut, the rest blank-padded.
std::string as_line(std::string text) {
    if (!text.empty() && text.back() == '\r') text.pop_back();
    text.resize(line_len, ' ');
    return text;
}

int report_bar(const SourceState& src) { return src.bar_now ? src.bar_now() : 0; }

[[noreturn]] void stop_at(const SourceState& src, std::string_view message, int col) {
    errstop(src, message, col, report_bar(src));
}

// Copies the rest of the current line after column col into the macro being
// recorded, up to its end mark "M" if the line holds one.
void record_line(SourceState& src, int col) {
    auto& text = src.macros[src.macnum];
    if (!src.recording) {
        text.clear();
        src.recording = true;
    }
    src.macro_end = 0;
    if (col > line_len - 1) return;
    int k = col + 1;
    while (k <= line_len && src.at(k) != 'M') ++k;
    if (k > line_len) {
        text.push_back(src.line.substr(col, line_len - col));
        return;
    }
    if (src.at(k + 1) != ' ') stop_at(src, "Improper macro termination!", k + 1);
    if (k > col + 1) text.push_back(src.line.substr(col, k - 1 - col));
    src.recording = false;
    src.macro_end = k;
}

// The next line of the input file into the current line, not yet counted.
bool read_file_line(SourceState& src) {
    std::string& text = src.file_line;
    if (src.in == nullptr || !std::getline(*src.in, text)) {
        src.eof = true;
        return false;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    src.text_length = static_cast<int>(text.find_last_not_of(' ') + 1);   // npos + 1 is 0
    // As as_line() makes it, in the room the line already has.
    src.line.assign(text, 0, line_len);
    src.line.resize(line_len, ' ');
    return true;
}

// The next line for the character request: from the playing macro, or from
// the input file. False at the end of the input file.
bool fetch_line(SourceState& src) {
    if (src.playing) {
        const auto& text = src.macros[src.macnum];
        if (src.playpos < text.size()) {
            src.line = as_line(text[src.playpos++]);
        } else {
            src.playing = false;
            src.restore = true;
        }
        return true;
    }
    return read_file_line(src);
}

// A "%" line korb does not copy to the TeX output: a comment, which may run on.
// It copies "% b", "% B" and "% " followed by a digit.
bool plain_comment(const SourceState& src) {
    return src.at(1) == '%' && !(src.at(2) == ' ' && std::string_view("bB1234567890").find(src.at(3)) != std::string_view::npos);
}

bool is_number_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The characters of a number as a real: ".5" is 0.5, "12" is 12.0.
float decimal_value(const std::string& digits) {
    std::string text;
    bool point = false;
    for (char c : digits) {
        if (c == '.') {
            if (point) break;   // a second point ends the number's value
            point = true;
        }
        text.push_back(c);
    }
    if (text.find_first_of("0123456789") == std::string::npos) return 0.0f;
    return std::strtof(text.c_str(), nullptr);
}

void start_playing(SourceState& src) {
    if (src.macnum < 1 || src.macnum > max_macros || !((src.recorded >> src.macnum) & 1))
        stop_at(src, "Cannot play a macro that has not been recorded!", src.icol - 1);
    src.playpos = 0;
    src.savedline = src.line;
    src.savedcol = src.icol;
    src.icol = line_len;
    src.playing = true;
}

void start_recording(SourceState& src, bool store_only) {
    if (src.macnum < 1 || src.macnum > max_macros)
        stop_at(src, "Macro number not in range 1-20!", src.icol - 1);
    if ((src.recorded >> src.macnum) & 1) {
        kor::console().line("");
        kor::console().line("WARNING: Redefined macro #" + kor::free_int(src.macnum));
        src.macros[src.macnum].clear();
    }
    src.recorded |= 1 << src.macnum;
    record_line(src, src.icol);
    if (!store_only) return;
    // Stored text is consumed here and checked only when it is played.
    while (src.recording) {
        if (!read_input_line(src)) {   // no end mark: the input ends inside the stored text
            src.recording = false;
            src.icol = line_len;
            return;
        }
        refuse_long_line(src, report_bar(src));
        record_line(src, 0);
    }
    src.icol = src.macro_end + 1;
}

}  // namespace

void attach_source(SourceState& src, std::istream& in) {
    src.owned.reset();
    src.in = &in;
}

bool open_source(SourceState& src, const std::string& filename) {
    auto file = std::make_unique<std::ifstream>(filename);
    if (!*file) return false;
    src.owned = std::move(file);
    src.in = src.owned.get();
    return true;
}

bool read_input_line(SourceState& src) {
    if (!read_file_line(src)) return false;
    src.linenum += 1;
    return true;
}

void refuse_long_line(const SourceState& src, int bar) {
    if (src.text_length > line_len) errstop(src, "Line is longer than 128 characters!", line_len, bar);
}

void warn_if_cut(const SourceState& src, std::string_view what, int field) {
    if (!src.eof && src.text_length > field) warn_cut(src, what, field);
}

void warn_cut(const SourceState& src, std::string_view what, int field) {
    kor::console().line("WARNING: " + std::string(what) + " in line" + kor::free_int(src.linenum) + " is cut to" +
                        kor::free_int(field) + " characters");
}

char nextchar_from_next_line(SourceState& src) {
    if (!fetch_line(src)) return ' ';
    if (src.restore) {
        src.restore = false;
        src.line = src.savedline;
        src.icol = src.savedcol;
    } else {
        src.icol = 0;
        if (!src.playing) {
            src.linenum += 1;
            if (!plain_comment(src)) refuse_long_line(src, report_bar(src));
        }
    }
    if (src.recording) record_line(src, src.icol);
    src.icol += 1;
    char c = src.at(src.icol);
    if (c != ' ') src.lastchar = c;
    return c;
}

float readnum(SourceState& src, char& ch) {
    const int start = src.icol;
    ch = src.at(src.icol);
    while (is_number_char(ch) && !src.eof) ch = nextchar(src);
    int end = src.icol - 1;
    const char ended = ch;   // the character that ended the number
    // A leading and a final "." (one "." alone too): the final one is the caller's.
    if (end >= start && src.at(start) == '.' && src.at(end) == '.') {
        end -= 1;
        src.icol -= 1;
        ch = src.at(src.icol);
    }
    if (end < start) {
        kor::error_stop("Found \"" + std::string(1, ended) + "\" instead of number");
    }
    return decimal_value(src.line.substr(start - 1, end - start + 1));
}

void macro_command(SourceState& src) {
    const char kind = nextchar(src);
    if (kind == ' ') return;   // the end mark of a macro that was recorded while read
    if (kind != 'R' && kind != 'S' && kind != 'P')
        stop_at(src, "Illegal character after \"M\" (macro)!", src.icol);
    char ch = nextchar(src);
    if (ch < '1' || ch > '9') stop_at(src, "Must input number after \"MR\" or \"MP\"", src.icol);
    const float value = readnum(src, ch);
    src.macnum = value < 1000.0f ? kor::intof(value) : 0;   // no macro has so large a number
    if (ch != ' ') stop_at(src, "Macro number must be followed by a blank!", src.icol);
    if (kind == 'P')
        start_playing(src);
    else
        start_recording(src, kind == 'S');
}

}  // namespace kora
