/*
 * Builds the layout as one value in memory: head, sizes and page records first, then the systems
 * cut from the measured bars. The caller gets it back by value, and both stages only read the
 * input and header.
 */
#include "first-pass/layout.hpp"

#include "first-pass/page_layout.hpp"
#include "first-pass/system_cutting.hpp"

namespace kora {

kor::LayoutFile layout_front(const LayoutInput& lay, const HeaderValues& hdr, const std::string& basename,
                             int figflag) {
    kor::LayoutFile file;
    kor::LayoutHead& head = file.head;
    head.basename = basename;
    head.barfac = lay.barfac;
    // A musicpts of 20 gives 6, 7.6 and 6 for the three.
    head.s1 = hdr.musicpts * 0.3f;
    head.s2 = hdr.musicpts * 0.38f;
    head.s3 = hdr.musicpts * 0.3f;
    head.startkey = hdr.key_at_start;
    file.sizes = kor::LayoutSizes{hdr.npages, lay.linewidth, lay.pageheight, hdr.nsyst};
    file.pages = page_records(lay, hdr, figflag);
    return file;
}

kor::LayoutFile layout(const LayoutInput& lay, const HeaderValues& hdr, const std::string& basename,
                       int figflag) {
    kor::LayoutFile file = layout_front(lay, hdr, basename, figflag);
    file.systems = cut_systems(lay, hdr);
    return file;
}

}  // namespace kora
