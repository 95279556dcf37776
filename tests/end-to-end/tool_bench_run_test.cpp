// bench/run says what it is doing before the long Release build starts. A
// cmake that fails at once stands in for the build, so nothing is built.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_dirs.hpp"

namespace {

using kortest::run_program;
using kortest::ScratchDir;
using kortest::write_file;

TEST(ToolBenchRun, SaysWhatItBuildsBeforeBuilding) {
    ScratchDir dir;
    write_file("cmake", "#!/bin/sh\necho 'cmake stand-in: no build here'\nexit 1\n");
    std::filesystem::permissions("cmake", std::filesystem::perms::owner_all);
    const auto run = run_program("env", "PATH=\"$PWD:$PATH\" '" KOR_SOURCE_DIR "/bench/run'", "");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(run.output, "bench/run: building kora and korb (Release) in build-release/ ...\n"
                          "cmake stand-in: no build here\n");
}

}  // namespace
