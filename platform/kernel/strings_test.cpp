/*
 * Checks the string helpers against small literals: copying and its bounds, null arguments,
 * ordering, case change and UTF-8 cuts. The table-driven tests name their rows, so a failure tells
 * which case broke. High bytes are written as escapes to keep the expected UTF-8 exact whatever
 * the encoding of the source.
 */
#include "platform/kernel/strings.h"

// std
#include <cstring>

// test
#include <gtest/gtest.h>

namespace {

TEST(Strings, CopyAndLength) {
    char buf[16];
    EXPECT_EQ(lstrcpy(buf, "abc"), buf);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(lstrlen(buf), 3);
    EXPECT_EQ(lstrlen(nullptr), 0);
    EXPECT_STREQ(lstrcat(buf, "de"), "abcde");
    lstrcpy(buf, nullptr);
    EXPECT_STREQ(buf, "");
}

TEST(Strings, BoundedCopyAlwaysTerminates) {
    struct Row {
        const char* name;
        const char* src;
        int nMax;
        const char* expected;
    };
    const Row rows[] = {
        {"fits", "abc", 8, "abc"},
        {"exactly-fills", "abcdefg", 8, "abcdefg"},
        {"cut", "abcdefghij", 8, "abcdefg"},
        {"one-byte-buffer", "abc", 1, ""},
    };
    for (const Row& row : rows) {
        char buf[12];
        // The fill makes a stray write visible: from nMax on, every byte must still be 'Z' after
        // the copy.
        std::memset(buf, 'Z', sizeof buf);
        lstrcpyn(buf, row.src, row.nMax);
        EXPECT_STREQ(buf, row.expected) << row.name;
        for (size_t i = static_cast<size_t>(row.nMax); i < sizeof buf; ++i) {
            EXPECT_EQ(buf[i], 'Z') << row.name << " wrote past nMax at " << i;
        }
    }
    // With nMax 0 there is no room even for a terminator, so the old text must survive.
    char untouched[4] = "xyz";
    lstrcpyn(untouched, "abc", 0);
    EXPECT_STREQ(untouched, "xyz");
}

TEST(Strings, CompareIsByteOrderAndAsciiCaseless) {
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_LT(lstrcmp("abc", "abd"), 0);
    EXPECT_GT(lstrcmp("abc", "ab"), 0);
    // 'Z' is 0x5A and 'a' is 0x61, so without folding capitals sort first.
    EXPECT_LT(lstrcmp("Z", "a"), 0);
    // Bytes from 0x80 up sort above ASCII, as unsigned values.
    EXPECT_GT(lstrcmp("\xc3\xa9", "z"), 0);
    EXPECT_EQ(lstrcmpi("Byteloom", "BYTELOOM"), 0);
    EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
    // These are é and É, which differ in their second byte; ASCII folding does not bring them
    // together.
    EXPECT_NE(lstrcmpi("\xc3\xa9", "\xc3\x89"), 0);
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST(Strings, CaseChangeLeavesHighBytesAlone) {
    // 0xff can never occur in UTF-8, so this also covers bytes that belong to no character.
    char buf[] = "abc-XYZ \xc3\xa9\xff 09";
    EXPECT_EQ(AnsiUpper(buf), buf);
    EXPECT_STREQ(buf, "ABC-XYZ \xc3\xa9\xff 09");
    AnsiLower(buf);
    EXPECT_STREQ(buf, "abc-xyz \xc3\xa9\xff 09");
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

// Cuts land on character starts: "a" + é (2 bytes) + € (3 bytes) + "z" is 7 bytes.
TEST(Strings, Utf8CutsNeverSplitACharacter) {
    const char text[] = "a\xc3\xa9\xe2\x82\xacz";
    // sizeof counts the terminator, so 8 becomes the 7 bytes of text.
    const size_t n = sizeof text - 1;
    const struct {
        const char* name;
        size_t at;
        size_t before;
        size_t after;
    } cases[] = {
        {"at the start", 0, 0, 0},
        {"after an ASCII byte", 1, 1, 1},
        {"inside a two-byte character", 2, 1, 3},
        {"inside a three-byte character, first", 4, 3, 6},
        {"inside a three-byte character, second", 5, 3, 6},
        {"before the last byte", 6, 6, 6},
        {"at the end", 7, 7, 7},
        {"past the end", 9, 7, 7},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8CutBefore(text, n, c.at), c.before) << c.name;
        EXPECT_EQ(Utf8CutAfter(text, n, c.at), c.after) << c.name;
    }
    // Continuation bytes without a start go back to the very beginning.
    EXPECT_EQ(Utf8CutBefore("\x80\x80\x80", 3, 2), 0u);
    // With no character start to find, the forward cut runs to the end.
    EXPECT_EQ(Utf8CutAfter("\x80\x80\x80", 3, 0), 3u);
}

}  // namespace
