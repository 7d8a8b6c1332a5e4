// Wildcards and typed paths of the directory lists.

#include "platform/user/internal/dialog_dir.h"

// gtest
#include <gtest/gtest.h>

namespace platform::user {
namespace {

TEST(DialogDirTest, PatternsMatchAsWin16Wildcards) {
    struct Case {
        const char* name;
        const char* patterns;
        bool expected;
    };
    const Case cases[] = {
        {"data.bin", "*.bin", true},
        {"DATA.BIN", "*.bin", true},  // letters without regard to case
        {"data.bin.txt", "*.bin", false},
        {"README", "*.*", true},  // "*.*" takes names without a dot too
        {"a.txt", "*.bin;*.txt", true},
        {"a.txt", "*.bin; *.doc", false},
        {"ab.c", "??.c", true},
        {"\xC3\xB1"
         "a.c",
         "??.c", true},  // '?' is one character, not one byte
        {"abc.c", "??.c", false},
        {"name with blanks.bin", "name*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchesPattern(c.name, c.patterns), c.expected) << c.name << " / " << c.patterns;
}

TEST(DialogDirTest, TypedPathsBecomeAbsolute) {
    EXPECT_EQ(absolutePath("x.bin", "/home/u"), "/home/u/x.bin");
    EXPECT_EQ(absolutePath("../y", "/home/u"), "/home/y");
    EXPECT_EQ(absolutePath("/a//b/./c/", "/ignored"), "/a/b/c");
    EXPECT_EQ(absolutePath("../../..", "/home"), "/");
    EXPECT_EQ(absolutePath("with blank/ñ", "/d"), "/d/with blank/ñ");
    EXPECT_EQ(parentDirectory("/a/b"), "/a");
    EXPECT_EQ(parentDirectory("/a"), "/");
}

}  // namespace
}  // namespace platform::user
