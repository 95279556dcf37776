/*
 * Clears the two layout files by name, and later replaces them from text built completely in
 * memory, stopping the run if either replacement fails.
 */
#include <cstdio>
#include <sstream>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/file_replace.hpp"
#include "first-pass/layout.hpp"

namespace kora {

void remove_layout_files() {
    for (const char* name : {kor::layout_file_name, kor::figure_file_name}) {
        // The result is ignored, because on a first run there is no file to remove.
        std::remove(name);
        kor::remove_stale_part(name);
    }
}

void write_layout_files(const kor::LayoutFile& file, int figflag) {
    std::ostringstream dat;
    kor::write_layout_file(dat, file);
    if (!kor::replace_file(kor::layout_file_name, dat.str()))
        kor::error_stop("Cannot write the layout file kortex.dat");
    if (!kor::replace_file(kor::figure_file_name, kor::iw(figflag, 5) + "\n"))
        kor::error_stop("Cannot write the figure file kortex.fig");
}

}  // namespace kora
