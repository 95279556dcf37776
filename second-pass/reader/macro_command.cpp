// Macros: "MR" records the lines that follow and plays them at once, "MS" records them
// without playing, "MP" plays a recorded macro; a later "M" ends a recording.
#include <string>

#include "common/console.hpp"
#include "common/numbers.hpp"
#include "second-pass/reader/symbol_readers.hpp"

namespace korb {
namespace {

int macro_number(KorbState& st, float add) {
    next_char(st);
    char term;
    int num = static_cast<int>(read_number(st, term) + add);
    if (num < 1 || num > maxmacros) kor::error_stop("Macro numbers go from 1 to 20");
    return num;
}

int first_m_after(const ReaderState& rd, int col) {
    for (int c = col + 1; c <= 128; ++c)
        if (char_at(rd, c) == 'M') return c;
    return 128;
}

void start_recording(ReaderState& rd, int num) {
    rd.macronum = num;
    rd.macrosrecorded |= 1u << num;
    rd.macrolines[num].clear();
    rd.recording = true;
}

// "MS": the macro's lines are stored and skipped up to the "M" that ends it.
void store_and_skip(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    int from = rd.icol;
    record_current_line(rd);
    while (rd.recording) {
        if (!load_next_line(st)) kor::error_stop("The input ended inside a macro being recorded");
        from = rd.icol;
        record_current_line(rd);
    }
    rd.icol = first_m_after(rd, from) + 1;
    if (rd.icol > 128) rd.icol = 128;
}

}  // namespace

void read_macro_command(KorbState& st) {
    ReaderState& rd = st.notes.rd;
    char c = next_char(st);
    if (c == 'R' || c == 'S') {
        start_recording(rd, macro_number(st, 0.1f));
        if (c == 'R') {
            record_current_line(rd);
        } else {
            store_and_skip(st);
        }
    } else if (c == 'P') {
        int num = macro_number(st, 0.0001f);
        rd.macronum = num;
        rd.playline = 0;
        rd.savedline = rd.linebuf.substr(1, 128);
        rd.savedcol = rd.icol;
        rd.icol = 128;
        rd.playing = true;
    }
}

}  // namespace korb
