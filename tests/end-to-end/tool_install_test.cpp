// What `cmake --install` puts in place: the three commands and their manual
// pages, and an installed kor that finds the installed passes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_dirs.hpp"

namespace {

namespace fs = std::filesystem;

TEST(ToolInstall, CommandsAndManualPages) {
    kortest::ScratchDir dir;
    const std::string build = fs::path(KORA_EXE).parent_path().string();
    const auto install = kortest::run_program("cmake", "--install '" + build + "' --prefix '" + dir.path() + "'", "");
    ASSERT_EQ(install.status, 0) << install.output;
    for (const char* f : {"bin/kora", "bin/korb", "bin/kor", "share/man/man1/kora.1",
                          "share/man/man1/korb.1", "share/man/man1/kor.1"})
        EXPECT_TRUE(fs::is_regular_file(f)) << f;
    const auto version = kortest::run_program(dir.path() + "/bin/kor", "--version", "");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "This is kora, Version 1.43, 15 November 98\n"
                              "This is korb, Version 1.43, 15 November 98\n");
}

}  // namespace
