// A score kora accepts is one korb engraves in full: no layout that the second
// pass then calls damaged, no number written as asterisks because its field is
// too narrow. What cannot be engraved is refused by kora, where the musician
// can mend it; a layout value that no score can give is refused by korb.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/whole_run.hpp"

namespace {

using kortest::BothPasses;
using kortest::run_both_passes;

std::string score(const std::string& header, const std::string& music) {
    return header + "\nFlute\nt\n./\n" + music;
}

const std::string plain = "1 1 4 4 4 4 0 0 1 1 20 0";

// The first line of the result that holds an asterisk, or "" when none does.
std::string overflowed_field(const kortest::Lines& tex) {
    for (const std::string& l : tex)
        if (l.find('*') != std::string::npos) return l;
    return "";
}

TEST(AcceptedMeansEngraved, WhatKoraAcceptsKorbWritesInFull) {
    struct Case { const char* what; std::string score; };
    const Case cases[] = {
        // s1 = 0.3 x 40000 no longer fits kortex.dat's ten-column field
        {"a music size of 40000", score("1 1 4 4 4 4 0 0 1 1 40000 0", "c44 d e f /\n")},
        // the key is written with one sign and one digit
        {"twelve flats", score("1 1 4 4 4 4 0 -12 1 1 20 0", "c44 d e f /\n")},
        {"a key change to ten sharps", score(plain, "c44 d e f /\nK+0+10 c44 d e f /\n")},
        // \hsize is written in three columns
        {"a line width of 1000 points", score(plain, "w1000 c44 d e f /\n")},
        {"no line width", score(plain, "w0 c44 d e f /\n")},
        {"no page height", score(plain, "h0 c44 d e f /\n")},
        // both passes must end a literal string at the same "\ "
        {"a preamble string ending in two backslashes", score(plain, "c44 d e f \\\\x\\\\ /\nc4 d e f /\n")},
    };
    for (const Case& c : cases) {
        const BothPasses run = run_both_passes(c.score);
        if (run.first.status != 0) {
            EXPECT_EQ(run.first.status, 1) << c.what << "\n" << run.first.output;
            EXPECT_TRUE(run.tex.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(run.second.status, 0) << c.what << ": kora accepted it\n" << run.second.output;
        EXPECT_FALSE(run.tex.empty()) << c.what;
        EXPECT_EQ(overflowed_field(run.tex), "") << c.what;
    }
}

// Both passes end a literal string at its first backslash followed by a blank,
// the end kora checks: a backslash before another is part of the text.
TEST(AcceptedMeansEngraved, ALiteralStringEndsAlikeInBothPasses) {
    struct Case { const char* literal; const char* preamble_line; };
    const Case cases[] = {
        {"\\\\x\\\\ ", "\\x\\%"},
        {"\\\\a\\\\b\\ ", "\\a\\\\b%"},
        {"\\\\def\\y{1}\\ ", "\\def\\y{1}%"},
    };
    for (const Case& c : cases) {
        const kortest::Lines tex = kortest::engrave(score(plain, std::string("c44 d e f ") + c.literal + "/\nc4 d e f /\n"));
        EXPECT_TRUE(kortest::holds_block(tex, {c.preamble_line})) << c.literal;
        EXPECT_NE(kortest::bar_text(tex, 2), "") << c.literal;
    }
}

// The key at the start of the music, the last number of record 4, set to one
// that no header can give: refused like any other damaged value.
TEST(AcceptedMeansEngraved, ALayoutKeyNoScoreCanHaveIsDamaged) {
    const std::string damaged = "The layout in kortex.dat is damaged: run kora again\nReturn code 1\n";
    for (const char* key : {"1000000", "-1000", "8", "-8"}) {
        kortest::ScratchDir dir;
        kortest::write_file("song.kor", score(plain, "c44 d e f /\n"));
        ASSERT_EQ(kortest::run_program(KORA_EXE, "song", "").status, 0);
        kortest::Lines lines = kortest::split_lines(kortest::read_file("kortex.dat"));
        ASSERT_GE(lines.size(), 4u);
        lines[3] = "   0.25000   16   16 " + std::string(key);
        kortest::write_file("kortex.dat", kortest::joined(lines));
        namespace fs = std::filesystem;
        fs::last_write_time("song.kor", fs::last_write_time("kortex.dat") - std::chrono::seconds(1));
        const auto run = kortest::run_program(KORB_EXE, "", "\n");
        EXPECT_EQ(run.status, 1) << key << "\n" << run.output;
        EXPECT_TRUE(run.output.ends_with(damaged)) << key << "\n" << run.output;
        EXPECT_FALSE(kortest::file_exists("song.tex")) << key;
    }
}

// kor refuses "my.song"; kora must not open "my.kor" for it instead.
TEST(AcceptedMeansEngraved, KoraRefusesADottedBasenameAsKorDoes) {
    kortest::ScratchDir dir;
    kortest::write_file("my.kor", score(plain, "c44 d e f /\n"));
    kortest::write_file("my.song.kor", score(plain, "g44 a b c /\n"));
    const auto run = kortest::run_program(KORA_EXE, "my.song", "");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("A basename has no dots and at most 24 characters"), std::string::npos) << run.output;
    EXPECT_FALSE(kortest::file_exists("kortex.dat"));
}

}  // namespace
