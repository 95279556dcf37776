// Where the characters of the music come from: the input file line by line, or the
// lines of a macro being played; lines read while a macro is recorded go into it.
#include <istream>

#include "common/console.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

// A line of the input as the reader holds it: columns 1..128, blank-padded.
void set_line(ReaderState& rd, const std::string& text) {
    rd.linebuf.assign(132, ' ');
    std::size_t n = text.size() < 128 ? text.size() : 128;
    for (std::size_t i = 0; i < n; ++i) {
        char c = text[i];
        rd.linebuf[i + 1] = (c == '\t' || c == '\r') ? ' ' : c;
    }
}

// The line text of columns from..to, as a recorded macro line keeps it.
std::string columns(const ReaderState& rd, int from, int to) {
    if (to < from) return {};
    return rd.linebuf.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from + 1));
}

// Records the rest of the current line (after icol) into the macro being recorded;
// the first "M" after icol ends the macro.
void record_line(ReaderState& rd) {
    if (rd.icol >= 128) return;
    auto& lines = rd.macrolines[rd.macronum];
    for (int col = rd.icol + 1; col <= 128; ++col) {
        if (rd.linebuf[col] == 'M') {
            if (col > rd.icol + 1) lines.push_back(columns(rd, rd.icol + 1, col - 1));
            rd.recording = false;
            return;
        }
    }
    lines.push_back(columns(rd, rd.icol + 1, 128));
}

// One line from the macro being played; false past its end.
bool macro_line(ReaderState& rd, std::string& text) {
    const auto& lines = rd.macrolines[rd.macronum];
    if (rd.playline >= lines.size()) return false;
    text = lines[rd.playline++];
    return true;
}

bool file_line(ReaderState& rd, std::string& text) {
    if (rd.input == nullptr || !std::getline(*rd.input, text)) return false;
    return true;
}

// Fills linebuf with the next line; false at the end of the input.
bool fetch_line(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    std::string text;
    if (rd.playing) {
        if (macro_line(rd, text)) {
            set_line(rd, text);
            return true;
        }
        rd.playing = false;
        rd.playended = true;
    }
    if (rd.playended) {
        // back to the line that held "MP", right after the macro number
        rd.playended = false;
        set_line(rd, rd.savedline);
        rd.icol = rd.savedcol;
        return true;
    }
    if (!file_line(rd, text)) return false;
    set_line(rd, text);
    return true;
}

}  // namespace

void record_current_line(ReaderState& rd) { record_line(rd); }

bool load_next_line(KorbState& st) {
    st.notes.rd.icol = 0;
    return fetch_line(st);
}

char char_at(const ReaderState& rd, int col) {
    if (col < 1 || col > 128) return ' ';
    return rd.linebuf[static_cast<std::size_t>(col)];
}

char next_char_of_next_line(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    if (st.score.eoi)
        kor::error_stop("The input file ended in the middle of an input block");
    rd.icol = 0;
    if (!fetch_line(st)) {
        // the end of the input: one blank, then the reader stops
        st.score.eoi = true;
        rd.linebuf.assign(132, ' ');
        rd.icol = 1;
        return ' ';
    }
    if (rd.recording) record_line(rd);
    rd.icol += 1;   // after a macro played, the line that called it goes on where it stood
    return rd.linebuf[static_cast<std::size_t>(rd.icol)];
}

void skip_blanks(ReaderState& rd) {
    // Most of a line is the blanks that pad it to column 128.
    while (rd.icol < 128 && rd.linebuf[static_cast<std::size_t>(rd.icol) + 1] == ' ') rd.icol += 1;
}

std::string next_text_line(KorbState& st, std::size_t width) {
    ReaderState& rd = st.notes.rd;
    rd.icol = 128;
    std::string text;
    if (!fetch_line(st)) {
        st.score.eoi = true;
        rd.linebuf.assign(132, ' ');
    } else {
        text = rd.linebuf.substr(1, width);
    }
    rd.icol = 128;
    return text;
}

}  // namespace korb
