#include <cstdio>
#include <ostream>

#include "common/console.hpp"
#include "common/fields.hpp"
#include "common/file_replace.hpp"
#include "first-pass/layout.hpp"
#include "first-pass/system_cutting.hpp"

namespace kora {

void remove_layout_files() {
    for (const char* name : {kor::layout_file_name, kor::figure_file_name}) {
        std::remove(name);
        kor::remove_stale_part(name);
    }
}

void write_layout_files(const LayoutInput& lay, const HeaderValues& hdr, const std::string& basename,
                        int figflag) {
    const kor::LayoutFile front = layout_front(lay, hdr, basename, figflag);
    const bool written = kor::replace_file(kor::layout_file_name, [&](std::ostream& out) {
        kor::write_layout_front(out, front.head, front.sizes, front.pages);
        cut_systems(lay, hdr, [&out](const kor::SystemRecord& rec) { kor::write_system_record(out, rec); });
        return static_cast<bool>(out);
    });
    if (!written) kor::error_stop("Cannot write the layout file kortex.dat");
    if (!kor::replace_file(kor::figure_file_name, kor::iw(figflag, 5) + "\n"))
        kor::error_stop("Cannot write the figure file kortex.fig");
}

}  // namespace kora
