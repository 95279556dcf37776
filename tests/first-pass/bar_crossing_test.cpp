// A note that would pass over a bar line is refused, whatever line it is in.
#include "checker_fixture.hpp"

namespace kora {
namespace {

TEST_F(CheckerTest, NoteThatPassesABarLineIsRefused) {
    const struct { const char* block; int lenbar; const char* report; } cases[] = {
        // a whole note from the middle of a bar
        {"c2 c0 c2 /", 64, "ERROR in line 1, bar 1: Note or rest crosses a bar line"},
        // in 3/4, after a full bar
        {"f23 c4 f2 c0 /", 48, "ERROR in line 1, bar 2: Note or rest crosses a bar line"},
        // a breve in 4/4
        {"c9 /", 64, "ERROR in line 1, bar 1: Note or rest crosses a bar line"},
    };
    for (const auto& c : cases) {
        ks = std::make_unique<KoraState>();
        header(1, c.lenbar);
        const Checked r = check(std::string(c.block) + "\n");
        EXPECT_EQ(r.status, 1) << c.block;
        EXPECT_EQ(r.error(), c.report) << r.out;
    }
}

TEST_F(CheckerTest, NotesEndingOnBarLinesStillCount) {
    header(1, 48);
    const Checked r = check("f23 c4 f2 c4 c2d /\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.bars, std::vector<int>{3});
}

}  // namespace
}  // namespace kora
