// Pages: systems per page between forced page breaks, and the two vertical
// values of each page record.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/console.hpp"
#include "first-pass/page_layout.hpp"

namespace kora {
namespace {

struct Pages {
    LayoutInput lay;
    HeaderValues hdr;
    int figflag = 0;

    Pages(int nv, int npages, int nsyst) {
        hdr.nv = nv;
        hdr.musicpts = 20;
        hdr.npages = npages;
        hdr.nsyst = nsyst;
    }
    std::vector<kor::PageRecord> records() { return page_records(lay, hdr, figflag); }
    std::vector<int> systems_per_page() {
        std::vector<int> counts;
        for (const auto& p : records()) counts.push_back(p.systems);
        return counts;
    }
};

TEST(LayoutPages, SystemsAreSpreadWithTheFewerOnTheFirstPages) {
    const struct { int npages, nsyst; std::vector<int> counts; } cases[] = {
        {2, 5, {2, 3}},
        {1, 3, {3}},
        {3, 7, {2, 2, 3}},
        {2, 6, {3, 3}},
        {3, 3, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        Pages p(1, c.npages, c.nsyst);
        EXPECT_EQ(p.systems_per_page(), c.counts) << c.nsyst << " systems on " << c.npages;
    }
}

TEST(LayoutPages, ForcedPageBreaksMakeIntervals) {
    // Page 2 begins at system 3: page 1 holds 2, pages 2 and 3 share systems 3 to 7.
    Pages p(1, 3, 7);
    p.lay.pagebreaks.push_back(PageBreak{2, 3});
    EXPECT_EQ(p.systems_per_page(), (std::vector<int>{2, 2, 3}));
}

TEST(LayoutPages, TitlesFiguresAndFactors) {
    // Two staves, "Ti" and "Tt", figures, first-page factor 0.9, later 1.1.
    // Page 1 (2 systems): h = 2.4 + 4.2, v = 1.2, A = 2.95, B = 2,
    // C = 148 - 4 - 16 - 6.6 - 11.4 = 110, D = 20.53653, E = 24.70861.
    // Page 2 (3 systems): A = 2.75, B = 3, C = 148 - 8 - 24 - 17.1 = 98.9,
    // D = 15.22019, E = 19.01482.
    Pages p(2, 2, 5);
    p.lay.titleword = title_i | title_t;
    p.lay.headerline = true;   // no effect when there is a title
    p.lay.firstpagefac = 0.9f;
    p.lay.allpagesfac = 1.1f;
    p.figflag = 1;
    auto pages = p.records();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].systems, 2);
    EXPECT_NEAR(pages[0].vfill, 10.26826f, 1e-4);
    EXPECT_NEAR(pages[0].interstaff, (24.70861f + 4.0f) * 0.9f, 1e-4);
    EXPECT_EQ(pages[1].systems, 3);
    EXPECT_NEAR(pages[1].vfill, 7.610096f, 1e-4);
    EXPECT_NEAR(pages[1].interstaff, (19.01482f + 4.0f) * 1.1f, 1e-4);
}

TEST(LayoutPages, HeaderLineWithoutTitleTakesRoomOnThePageOneOnly) {
    // One staff, 2 systems a page: C = 148 - 4 - 8 = 136, less 5 on page 1.
    Pages p(1, 2, 4);
    p.lay.headerline = true;
    auto pages = p.records();
    EXPECT_NEAR(pages[0].vfill, 0.5f * 131 / 1.75f, 1e-4);
    EXPECT_NEAR(pages[0].interstaff, 2.714f + 1.071f * 131 / 1.75f + 4.0f, 1e-4);
    EXPECT_NEAR(pages[1].vfill, 0.5f * 136 / 1.75f, 1e-4);
}

TEST(LayoutPages, TrebleFirstClefAndACrowdedPage) {
    Pages treble(1, 1, 3);
    treble.hdr.treble_first = true;   // C = 148 - 8 - 12 - 3.2
    EXPECT_NEAR(treble.records()[0].vfill, 0.5f * 124.8f / 2.75f, 1e-4);

    // Twelve systems of seven staves on a short page: D < 0 gives 0.
    Pages crowded(7, 1, 12);
    crowded.lay.pageheight = 300.0f;
    auto page = crowded.records()[0];
    EXPECT_FLOAT_EQ(page.vfill, 0.0f);
    EXPECT_NEAR(page.interstaff, 0.5020988f, 1e-4);
}

// What the layout prints before it stops, or "" when it does not stop.
std::string stop_message(Pages& p) {
    std::istringstream typed;
    std::ostringstream shown;
    kor::ConsoleRedirect redirect(typed, shown);
    try {
        p.records();
    } catch (const kor::RunStop& stop) {
        EXPECT_EQ(stop.status, kor::exit_error);
        return shown.str();
    }
    return "";
}

TEST(LayoutPages, APageWhoseStavesCannotStandApartStops) {
    // One staff, 100 systems on 740 points: C = 148 - 396 - 400 = -648,
    // A = 99.75, E = 2.714 - 1.071 x 648 / 99.75 = -4.24, so E + 4 < 0.
    Pages full(1, 1, 100);
    EXPECT_EQ(stop_message(full), "Page 1 cannot hold its 100 systems: give more pages or a taller page\n"
                                  "Return code 1\n");
    // A page of 1 point under a header line: C = 0.2 - 4 - 5, E + 4 = -3.85.
    Pages tiny(1, 1, 1);
    tiny.lay.pageheight = 1.0f;
    tiny.lay.headerline = true;
    EXPECT_EQ(stop_message(tiny), "Page 1 cannot hold its 1 system: give more pages or a taller page\n"
                                  "Return code 1\n");
    // The same page without it: E + 4 = 1.29, written as it is.
    Pages bare(1, 1, 1);
    bare.lay.pageheight = 1.0f;
    EXPECT_EQ(stop_message(bare), "");
    EXPECT_NEAR(bare.records()[0].interstaff, 1.2876f, 1e-3);
}

TEST(LayoutPages, BreaksThatLeaveAPageEmptyStop) {
    const struct { int npages, nsyst; PageBreak brk; } cases[] = {
        {2, 5, {3, 4}},   // page 3 of 2
        {2, 5, {1, 3}},   // page 1 again
        {3, 5, {2, 5}},   // pages 2 and 3 for one system
    };
    for (const auto& c : cases) {
        Pages p(1, c.npages, c.nsyst);
        p.lay.pagebreaks.push_back(c.brk);
        std::istringstream typed;
        std::ostringstream shown;
        kor::ConsoleRedirect redirect(typed, shown);
        try {
            p.records();
            ADD_FAILURE() << "no stop for page " << c.brk.page;
        } catch (const kor::RunStop& stop) {
            EXPECT_EQ(stop.status, kor::exit_error);
            EXPECT_NE(shown.str().find("Return code 1"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kora
