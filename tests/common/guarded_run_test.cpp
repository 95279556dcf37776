// A pass that fails inside: the report starts a line of its own after the bar
// numbers, and the exit status tells a stop from an internal error.
#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>

#include "common/console.hpp"
#include "common/guarded_run.hpp"

namespace {

struct Outcome {
    int status;
    std::string shown;
};

template <class Pass>
Outcome run(Pass pass) {
    std::istringstream in;
    std::ostringstream out;
    kor::ConsoleRedirect console(in, out);
    const int status = kor::guarded_run([&pass](kor::ProgressConsole& progress) {
        progress.piece("  Bar 1  Bar 2");
        pass();
    });
    return {status, out.str()};
}

TEST(GuardedRun, EndsAndStops) {
    EXPECT_EQ(run([] {}).status, 0);
    const Outcome error = run([] { kor::error_stop("Bad bar"); });
    EXPECT_EQ(error.status, 1);
    EXPECT_EQ(error.shown, "  Bar 1  Bar 2\nBad bar\nReturn code 1\n");
    const Outcome plain = run([] { kor::plain_stop(); });
    EXPECT_EQ(plain.status, 2);
    EXPECT_EQ(plain.shown, "  Bar 1  Bar 2\nStop - Program terminated.\n");
}

TEST(GuardedRun, InternalErrorsStartALine) {
    const Outcome memory = run([] { throw std::bad_alloc(); });
    EXPECT_EQ(memory.status, 2);
    EXPECT_EQ(memory.shown, "  Bar 1  Bar 2\nInternal error: std::bad_alloc\nStop - Program terminated.\n");
    const Outcome other = run([] { throw std::out_of_range("vector"); });
    EXPECT_EQ(other.shown, "  Bar 1  Bar 2\nInternal error: vector\nStop - Program terminated.\n");
}

}  // namespace
