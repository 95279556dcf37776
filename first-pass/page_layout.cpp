#include "first-pass/page_layout.hpp"

#include <algorithm>
#include <string>

#include "common/console.hpp"

namespace kora {
namespace {

// Room the title lines take on the first page: h in staff-space units and v,
// the vertical share they claim.
struct TitleRoom {
    float h = 0.0f;
    float v = 0.0f;
};

TitleRoom title_room(int titleword, int musicpts) {
    TitleRoom t;
    if (titleword & title_i) {
        t.h += 12.0f * 4 / musicpts;
        t.v += 0.4f;
    }
    if (titleword & title_t) {
        t.h += 21.0f * 4 / musicpts;
        t.v += 0.4f;
    }
    if (titleword & title_c) {
        t.h += 12.0f * 4 / musicpts;
        t.v += 0.2f;
    } else {
        t.v += 0.4f;
    }
    return t;
}

// What the pages have in common while they are laid out one after the other.
struct PageContext {
    const LayoutInput& lay;
    const HeaderValues& hdr;
    int figflag;
    bool firstpage = true;   // titles, header line and first-page factor still to come
    int page = 0;            // the page being laid out, from 1
};

// E + 4 is the distance from one staff to the next. When the page is so full
// that it is not positive, each staff would stand on or above the one before:
// there is no spacing to give, and korb could not print the value. A page
// far taller than any paper gives values korb cannot hold.
void check_room(const PageContext& pc, int s, const kor::PageRecord& r, float e) {
    const std::string page = "Page " + std::to_string(pc.page);
    if (!(e + 4.0f > 0.0f))
        kor::error_stop(page + " cannot hold its " + std::to_string(s) + (s == 1 ? " system" : " systems") +
                        ": give more pages or a taller page");
    if (!(r.vfill <= kor::max_layout_real && r.interstaff <= kor::max_layout_real))
        kor::error_stop(page + " is too tall to lay out: give a lower page height");
}

kor::PageRecord one_page(PageContext& pc, int s) {
    const HeaderValues& hdr = pc.hdr;
    const LayoutInput& lay = pc.lay;
    bool titles = pc.firstpage && lay.titleword != 0;
    TitleRoom t = titles ? title_room(lay.titleword, hdr.musicpts) : TitleRoom{};
    float a = 0.5f + 0.25f + s + t.v - 1;
    float b = static_cast<float>((hdr.nv - 1) * s);
    float pageh = lay.pageheight * 4 / hdr.musicpts;
    float c = pageh - (s - 1) * 4.0f - 4 * hdr.nv * s - t.h;
    if (hdr.treble_first) c -= (s - 1) * 1.6f;
    if (!titles && pc.firstpage && lay.headerline) c -= 5.0f;
    if (pc.figflag != 0) c -= 5.7f * s;
    float d = (c - 2.714f * b) / (1.071f * b + a);
    float e = (2.714f * a + 1.071f * c) / (1.071f * b + a);
    float f = pc.firstpage && lay.firstpagefac > 0.0f ? lay.firstpagefac : lay.allpagesfac;
    pc.firstpage = false;
    pc.page += 1;
    const kor::PageRecord r{s, std::max(0.0f, 0.5f * d), (e + 4.0f) * f};
    check_room(pc, s, r, e);
    return r;
}

}  // namespace

std::vector<kor::PageRecord> page_records(const LayoutInput& lay, const HeaderValues& hdr, int figflag) {
    if (hdr.npages < 1) kor::error_stop("The number of pages must be settled before the layout!");
    std::vector<PageBreak> breaks = lay.pagebreaks;
    breaks.push_back(PageBreak{hdr.npages + 1, hdr.nsyst + 1});
    PageContext pc{lay, hdr, figflag};
    std::vector<kor::PageRecord> pages;
    for (std::size_t i = 1; i < breaks.size(); ++i) {
        int npg = breaks[i].page - breaks[i - 1].page;
        int nsys = breaks[i].system - breaks[i - 1].system;
        if (npg < 1) kor::error_stop("Forced page break at page num > npages, or pages out of order!");
        if (nsys < npg) kor::error_stop("Forced page breaks leave a page without a system!");
        int perpage = (nsys - 1) / npg + 1;
        int fewer = perpage * npg - nsys;   // the first pages get one system less
        for (int p = 0; p < npg; ++p) pages.push_back(one_page(pc, p < fewer ? perpage - 1 : perpage));
    }
    return pages;
}

}  // namespace kora
