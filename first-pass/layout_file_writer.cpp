/*
 * Writes the layout file first and the figure file second, each replacing an older one.
 */
#include <fstream>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "first-pass/layout.hpp"

namespace kora {

void write_layout_files(const kor::LayoutFile& file, int figflag) {
    {
        std::ofstream dat(kor::layout_file_name, std::ios::trunc);
        kor::write_layout_file(dat, file);
        // Closing flushes the buffer, so the test below also catches a write that fails only then.
        dat.close();
        if (!dat) kor::error_stop("Cannot write the layout file kortex.dat");
    }
    std::ofstream fig(kor::figure_file_name, std::ios::trunc);
    fig << kor::iw(figflag, 5) << '\n';
    fig.close();
    if (!fig) kor::error_stop("Cannot write the figure file kortex.fig");
}

}  // namespace kora
