/*
 * These tests pin down copying, bounded copying, comparison and case change, including null
 * arguments and bytes from 0x80 up. The bounded copy runs from a table, and guard bytes show where
 * writing stopped.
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
        // The fill makes a missing terminator or a write at or beyond nMax show up, since no row's
        // source contains 'Z'.
        std::memset(buf, 'Z', sizeof buf);
        lstrcpyn(buf, row.src, row.nMax);
        EXPECT_STREQ(buf, row.expected) << row.name;
        for (size_t i = static_cast<size_t>(row.nMax); i < sizeof buf; ++i) {
            EXPECT_EQ(buf[i], 'Z') << row.name << " wrote past nMax at " << i;
        }
    }
    char untouched[4] = "xyz";
    lstrcpyn(untouched, "abc", 0);
    EXPECT_STREQ(untouched, "xyz");
}

TEST(Strings, CompareIsByteOrderAndAsciiCaseless) {
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_LT(lstrcmp("abc", "abd"), 0);
    EXPECT_GT(lstrcmp("abc", "ab"), 0);
    // 'Z' is 0x5A and 'a' is 0x61, so this fails if lstrcmp starts to fold case.
    EXPECT_LT(lstrcmp("Z", "a"), 0);
    // Bytes from 0x80 up sort above ASCII, as unsigned values.
    EXPECT_GT(lstrcmp("\xc3\xa9", "z"), 0);
    EXPECT_EQ(lstrcmpi("Byteloom", "BYTELOOM"), 0);
    EXPECT_LT(lstrcmpi("abc", "ABD"), 0);
    // The two strings are é and É in UTF-8. They differ in the second byte, A9 against 89, which
    // ASCII folding leaves alone.
    EXPECT_NE(lstrcmpi("\xc3\xa9", "\xc3\x89"), 0);
    EXPECT_EQ(lstrcmpi(nullptr, ""), 0);
}

TEST(Strings, CaseChangeLeavesHighBytesAlone) {
    char buf[] = "abc-XYZ \xc3\xa9\xff 09";
    EXPECT_EQ(AnsiUpper(buf), buf);
    EXPECT_STREQ(buf, "ABC-XYZ \xc3\xa9\xff 09");
    AnsiLower(buf);
    EXPECT_STREQ(buf, "abc-xyz \xc3\xa9\xff 09");
    EXPECT_EQ(AnsiUpper(nullptr), nullptr);
}

}  // namespace
