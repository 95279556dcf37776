// The layout file: its exact lines, and reading it back front to back as the
// second pass does.
#include "common/layout_file.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "common/console.hpp"

namespace kor {
namespace {

// The counts have to agree with each other: the sizes give one page and two systems, the page
// holds two systems, and two system records follow. Head fields left unset keep their defaults,
// which then show up in the expected text, such as the 0.25000 that reads back as t5.
LayoutFile two_systems() {
    LayoutFile f;
    f.head.basename = "song";
    f.head.barfac = 1.2f;
    f.head.s1 = 6.0f;
    f.head.s2 = 7.6f;
    f.head.s3 = 6.0f;
    f.head.startkey = 2;
    f.sizes = LayoutSizes{1, 524.0f, 740.0f, 2};
    f.pages = {PageRecord{2, 12.5f, 30.25f}};
    // The second system starts at bar 5 because the first one holds bars 1 to 4. Some values carry
    // more digits than the file keeps, so that rounding shows.
    f.systems = {
        SystemRecord{1, 18.41813f, 4, 45.25483f, 3.02f, 0.0f, 1.0f, 0.1f, 2688},
        SystemRecord{5, 5.231675f, 4, 41.3322f, 1.125f, 0.3284277f, 1.766715f, 0.0f, 8224},
    };
    return f;
}

// Compared as a whole, so any other console output around the message fails the case too.
const std::string damaged = "The layout in kortex.dat is damaged: run kora again\nReturn code 1\n";

// What the console shows when the reading stops the run with status 1.
template <class Read>
std::string stop_shown(Read read) {
    std::istringstream typed;
    std::ostringstream shown;
    ConsoleRedirect redirect(typed, shown);
    try {
        read();
    } catch (const RunStop& stop) {
        // A stop with another status falls through to the last return, so it cannot pass for a
        // damaged file. An exception of another type leaves the function and fails the test.
        if (stop.status == exit_error) return shown.str();
    }
    return "no error stop";
}

std::string written(const LayoutFile& f) {
    std::ostringstream out;
    write_layout_file(out, f);
    return out.str();
}

// The second line is the length of the basename, 4 for "song". Points per unit keep five decimals,
// the other reals of a system only three: 0.3284277 is written as 3.284E-01.
TEST(LayoutFile, WritesEveryRecordInItsField) {
    const std::string expected =
        "song\n"
        " 4\n"
        "   1.20000   6.00000   7.60000   6.00000   0.40000   0.40000   0.20000   0.50000\n"
        "   0.25000   16   16    2\n"
        " 1 524.0 740.0 2\n"
        " 2 12.5 30.25\n"
        "    1\n"
        " 1.84181E+01\n"
        "    4   4.525E+01   3.020E+00   0.000E+00   1.000E+00   1.000E-01     2688\n"
        "    5\n"
        " 5.23168E+00\n"
        "    4   4.133E+01   1.125E+00   3.284E-01   1.767E+00   0.000E+00     8224\n";
    EXPECT_EQ(written(two_systems()), expected);
}

// A long score's systems start past bar 99999; the layout keeps those bars.
TEST(LayoutFile, BarNumbersPastFiveDigitsReadBack) {
    LayoutFile file = two_systems();
    // Six digits do not fit the five columns that pad smaller bar numbers. The number has to widen
    // its field, since asterisks could not be read back.
    file.systems[1].firstbar = 123456;
    file.systems[1].nbars = 100001;
    const std::string text = written(file);
    // The line ends in the searched text make sure that the number stands alone on its line,
    // uncut.
    EXPECT_NE(text.find("\n123456\n"), std::string::npos);
    EXPECT_NE(text.find("\n100001   4.133E+01"), std::string::npos);
    std::istringstream in(text);
    LayoutFileReader reader(in);
    reader.read_head();
    std::vector<PageRecord> pages;
    int nextsysbar = 0;
    reader.read_sizes_and_pages(pages, nextsysbar);
    reader.read_ptsperunit();
    reader.read_system();
    ASSERT_TRUE(reader.read_nextsysbar(nextsysbar));
    EXPECT_EQ(nextsysbar, 123456);
    reader.read_ptsperunit();
    EXPECT_EQ(reader.read_system().nbars, 100001);
}

// Calls must follow the order of the file: head, sizes with pages, then for each system its points
// per unit, its record and the first bar of the next system.
TEST(LayoutFile, ReadsBackInStepWithTheMusic) {
    std::istringstream in(written(two_systems()));
    LayoutFileReader reader(in);
    LayoutHead head = reader.read_head();
    EXPECT_EQ(head.basename, "song");
    EXPECT_FLOAT_EQ(head.barfac, 1.2f);
    EXPECT_FLOAT_EQ(head.s2, 7.6f);
    EXPECT_FLOAT_EQ(head.t3, 0.2f);
    EXPECT_FLOAT_EQ(head.t5, 0.25f);
    EXPECT_EQ(head.c16a, 16);
    EXPECT_EQ(head.startkey, 2);

    std::vector<PageRecord> pages;
    int nextsysbar = 0;
    // This call also takes the number behind the page records, the first bar of system 1, so
    // read_nextsysbar is not needed until that system has been read.
    LayoutSizes sizes = reader.read_sizes_and_pages(pages, nextsysbar);
    EXPECT_EQ(sizes.npages, 1);
    EXPECT_FLOAT_EQ(sizes.linewidth, 524.0f);
    EXPECT_EQ(sizes.nsyst, 2);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].systems, 2);
    EXPECT_FLOAT_EQ(pages[0].interstaff, 30.25f);
    EXPECT_EQ(nextsysbar, 1);

    // The expected figures are the rounded ones from the text, 18.4181 and not the 18.41813 put
    // in.
    EXPECT_NEAR(reader.read_ptsperunit(), 18.4181f, 1e-4);
    SystemRecord s1 = reader.read_system();
    EXPECT_EQ(s1.nbars, 4);
    EXPECT_NEAR(s1.fixed, 3.02f, 1e-5);
    EXPECT_NEAR(s1.indent, 0.1f, 1e-6);
    EXPECT_EQ(s1.classmask, 2688);
    EXPECT_TRUE(reader.read_nextsysbar(nextsysbar));
    EXPECT_EQ(nextsysbar, 5);

    EXPECT_NEAR(reader.read_ptsperunit(), 5.23168f, 1e-5);
    SystemRecord s2 = reader.read_system();
    EXPECT_NEAR(s2.alpha, 0.3284f, 1e-6);
    EXPECT_NEAR(s2.scale, 1.767f, 1e-6);
    EXPECT_EQ(s2.classmask, 8224);
    // At the end of the file the last system start stays.
    EXPECT_FALSE(reader.read_nextsysbar(nextsysbar));
    EXPECT_EQ(nextsysbar, 5);
}

TEST(LayoutFile, LineEndsInsideTheNumbersDoNotMatter) {
    // The blanks after the name must not become part of it. The last 1 is the first bar, not a
    // page value. The pages claim one system each against a total of one, and reading step by step
    // accepts that.
    std::istringstream in("song    \n 4 1.0 6.0 7.6 6.0\n0.4 0.4 0.2 0.5 0.25 16 16 -1 2 500.0\n"
                          "700.0 1\n1 0.0 14.0\n1 2.0 3.0 1\n");
    LayoutFileReader reader(in);
    EXPECT_EQ(reader.read_head().basename, "song");
    std::vector<PageRecord> pages;
    int first = 0;
    LayoutSizes sizes = reader.read_sizes_and_pages(pages, first);
    EXPECT_EQ(sizes.npages, 2);
    EXPECT_FLOAT_EQ(sizes.pageheight, 700.0f);
    EXPECT_EQ(sizes.nsyst, 1);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FLOAT_EQ(pages[0].interstaff, 14.0f);
    EXPECT_FLOAT_EQ(pages[1].vfill, 2.0f);
    EXPECT_EQ(first, 1);
}

TEST(LayoutFile, AFileThatEndsEarlyStops) {
    const char* const cuts[] = {
        "",                                           // no basename
        "song\n 4\n   1.00000   6.00000\n",          // constants cut short
        "song\n 4\n 1 6 7.6 6 .4 .4 .2 .5 .25 16 16 0\n 1 524.0 740.0\n",
        "song\n 4\n 1 6 7.6 6 .4 .4 .2 .5 .25 16 16 0\n 1 524.0 740.0 1\n 1 2.0 three\n",
    };
    for (const char* text : cuts) {
        std::istringstream in(text);
        LayoutFileReader reader(in);
        // Whichever call stops the run, the calls after it are skipped, so one check serves every
        // cut.
        EXPECT_EQ(stop_shown([&reader] {
                      reader.read_head();
                      std::vector<PageRecord> pages;
                      int first = 0;
                      reader.read_sizes_and_pages(pages, first);
                  }),
                  damaged)
            << text;
    }
}

// The whole file at once, as the second pass checks it before it starts.
TEST(LayoutFile, ReadsTheWholeFile) {
    std::istringstream in(written(two_systems()));
    const LayoutFile f = read_layout_file(in);
    EXPECT_EQ(f.head.basename, "song");
    EXPECT_EQ(f.head.startkey, 2);
    EXPECT_EQ(f.sizes.nsyst, 2);
    ASSERT_EQ(f.pages.size(), 1u);
    EXPECT_EQ(f.pages[0].systems, 2);
    ASSERT_EQ(f.systems.size(), 2u);
    EXPECT_EQ(f.systems[1].firstbar, 5);
    EXPECT_FLOAT_EQ(f.systems[1].ptsperunit, 5.23168f);
    EXPECT_EQ(f.systems[1].nbars, 4);
    EXPECT_EQ(f.systems[1].classmask, 8224);
}

TEST(LayoutFile, WholeFileWithARecordTooFewOrTooMany) {
    const std::string full = written(two_systems());
    // The search for the bar line "5" runs from the end, to cut at the second system's start. In
    // the last case, find from position 5 skips the name's line end at 4 and finds the one after
    // the old length, so only the length changes.
    const std::string cases[] = {
        full.substr(0, full.rfind("    5\n")),   // the second system missing
        full + "    9\n",                        // a third system's first bar
        "song\n 5\n" + full.substr(full.find('\n', 5) + 1),   // a length that is not the name's
    };
    for (const std::string& text : cases) {
        std::istringstream in(text);
        EXPECT_EQ(stop_shown([&in] { read_layout_file(in); }), damaged) << text;
    }
}

}  // namespace
}  // namespace kor
