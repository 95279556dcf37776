// Reads a few lines of music through the block reader, with the console captured, so
// that a test can look at the note records and at what a musician would see.
#pragma once

#include <memory>
#include <sstream>
#include <string>

#include "common/console.hpp"
#include "second-pass/reader/read_block.hpp"
#include "second-pass/state/korb_state.hpp"

namespace readertest {

struct Reader {
    std::unique_ptr<korb::KorbState> st = std::make_unique<korb::KorbState>();
    std::istringstream input;
    std::istringstream keys;
    std::ostringstream console;
    kor::ConsoleRedirect redirect{keys, console};
    int status = 0;   // the status of a stop, 0 when the block was read

    // nv staves, bars of lenbar units; the music is the text of the input after the header.
    explicit Reader(const std::string& music, int nv = 1, int lenbar = 64) : input(music) {
        st->score.nv = nv;
        st->score.lenbar = lenbar;
        st->score.fullbarlen = lenbar;
        st->score.headwidth = 6.0f;
        st->notes.rd.input = &input;
    }

    korb::NoteRecords& nr() { return st->notes; }

    // Reads one block; false when the run stopped (status then holds the exit status).
    bool block() {
        try {
            korb::begin_block(*st);
            bool reading = true;
            while (reading && !st->score.eoi) korb::read_symbol(*st, reading);
            st->score.firstblock = false;
            return true;
        } catch (const kor::RunStop& stop) {
            status = stop.status;
            return false;
        }
    }
};

}  // namespace readertest
