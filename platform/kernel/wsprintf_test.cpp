/*
 * A table of formats is run through wvsprintf_n, and the text, the returned count, the terminator
 * and the bytes beyond the stated size are checked for each row. Every row holds a callable,
 * because the argument types differ from row to row and could not be stored as plain data.
 * Separate tests cover a zero size and the array form, which takes its size from the type of the
 * buffer.
 */
#include "platform/kernel/wsprintf.h"

// std
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// test
#include <gtest/gtest.h>

namespace {

// Without the format attribute, so that the table may hold formats the compiler would flag.
int format(char* buf, size_t size, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // The caller's size goes through untouched, so a row can state a size smaller than the real
    // allocation.
    int n = wvsprintf_n(buf, size, fmt, args);
    va_end(args);
    return n;
}

// The size is what the formatter is told, and expected is the text after any cut, so its length is
// also the expected return value.
struct Row {
    const char* name;
    size_t size;
    std::function<int(char*, size_t)> run;
    std::string expected;
};

// Width is a minimum and does not cut digits: 5L << 30 is 5368709120, or 140000000 in hexadecimal,
// and both print in full under a width of 8. Other rows fix how flags combine: '-' overrides '0',
// '#' adds no prefix to zero, and a zero with precision 0 prints no digits.
std::vector<Row> rows() {
    // This path is 246 bytes long. After the 12 bytes of "File error:\n" it reaches 258, so a
    // 256-byte buffer cuts inside the path and the last line of the message is lost.
    const std::string longPath = "/data/" + std::string(240, 'p');
    return {
        {"decimal", 64, [](char* b, size_t n) { return format(b, n, "%d|%i|%d", 0, -1, 42); },
         "0|-1|42"},
        {"int-extremes", 64,
         [](char* b, size_t n) { return format(b, n, "%d %d", INT_MIN, INT_MAX); },
         "-2147483648 2147483647"},
        {"unsigned-of-negative", 64, [](char* b, size_t n) { return format(b, n, "%u", -1); },
         "4294967295"},
        {"hex", 64,
         [](char* b, size_t n) { return format(b, n, "%x %X %#x %#X %#x", 255, 255, 255, 171, 0); },
         "ff FF 0xff 0XAB 0"},
        {"long-extremes", 64,
         [](char* b, size_t n) { return format(b, n, "%ld %li", LONG_MIN, LONG_MAX); },
         "-9223372036854775808 9223372036854775807"},
        {"long-unsigned", 64, [](char* b, size_t n) { return format(b, n, "%lu %lx", -1L, -1L); },
         "18446744073709551615 ffffffffffffffff"},
        {"offset-hex", 64, [](char* b, size_t n) { return format(b, n, "%08lX  ", 0x1230L); },
         "00001230  "},
        {"offset-hex-5gib", 64, [](char* b, size_t n) { return format(b, n, "%08lX  ", 5L << 30); },
         "140000000  "},
        {"offset-decimal", 64, [](char* b, size_t n) { return format(b, n, "%08lu  ", 1234L); },
         "00001234  "},
        {"offset-decimal-5gib", 64,
         [](char* b, size_t n) { return format(b, n, "%08lu  ", 5L << 30); }, "5368709120  "},
        {"width-and-flags", 64,
         [](char* b, size_t n) { return format(b, n, "%5d|%-5d|%05d|%-05d|", 42, 42, -42, 7); },
         "   42|42   |-0042|7    |"},
        {"precision-digits", 64,
         [](char* b, size_t n) { return format(b, n, "%.5d|%8.3x|%.0d|", 42, 10, 0); },
         "00042|     00a||"},
        {"string", 64,
         [](char* b, size_t n) { return format(b, n, "[%s][%6s][%-6s]", "ab", "ab", "ab"); },
         "[ab][    ab][ab    ]"},
        {"string-precision", 64,
         [](char* b, size_t n) { return format(b, n, "%.3s|%-6.2s|", "abcdef", "abc"); },
         "abc|ab    |"},
        {"null-string", 64,
         [](char* b, size_t n) { return format(b, n, "%s", static_cast<const char*>(nullptr)); },
         "(null)"},
        {"char", 64, [](char* b, size_t n) { return format(b, n, "%c%3c%-3c|", 'A', 'b', 'c'); },
         "A  bc  |"},
        {"percent", 64, [](char* b, size_t n) { return format(b, n, "100%% sure"); }, "100% sure"},
        {"unknown-conversion-takes-no-argument", 64,
         [](char* b, size_t n) { return format(b, n, "%q %5y %d", 9); }, "%q %5y 9"},
        {"trailing-percent", 64, [](char* b, size_t n) { return format(b, n, "50%"); }, "50%"},
        {"trailing-flags", 64, [](char* b, size_t n) { return format(b, n, "x%-08l"); }, "x%-08l"},
        {"width-beyond-buffer", 16, [](char* b, size_t n) { return format(b, n, "%300d", 7); },
         std::string(15, ' ')},
        {"absurd-width", 16,
         [](char* b, size_t n) { return format(b, n, "%99999999999999999999d|", 7); },
         std::string(15, ' ')},
        {"file-error-cut-at-255", 256,
         [longPath](char* b, size_t n) {
             // The lambda holds its own copy of longPath, because the local string is gone by the
             // time the row runs.
             return format(b, n, "File error:\n%s\n%s", longPath.c_str(),
                           "Access to the file denied");
         },
         ("File error:\n" + longPath + "\nAccess to the file denied").substr(0, 255)},
        {"one-byte-buffer", 1, [](char* b, size_t n) { return format(b, n, "%d", 12345); }, ""},
        {"null-format", 8, [](char* b, size_t n) { return format(b, n, nullptr); }, ""},
    };
}

TEST(Wsprintf, Table) {
    for (const Row& row : rows()) {
        // Eight bytes beyond the stated size act as a guard, filled with a letter that no expected
        // text contains.
        std::vector<char> buf(row.size + 8, 'Z');
        int n = row.run(buf.data(), row.size);
        // Building the string from n rather than from the terminator ties the returned count to
        // the text.
        EXPECT_EQ(std::string(buf.data(), static_cast<size_t>(n)), row.expected) << row.name;
        EXPECT_EQ(n, static_cast<int>(row.expected.size())) << row.name;
        EXPECT_EQ(buf[static_cast<size_t>(n)], '\0') << row.name;
        for (size_t i = row.size; i < buf.size(); ++i) {
            ASSERT_EQ(buf[i], 'Z') << row.name << " wrote past the buffer at " << i;
        }
    }
}

TEST(Wsprintf, ZeroSizeWritesNothing) {
    char buf[4] = "abc";
    // With size 0 there is no room even for a terminator, so the old contents must survive.
    EXPECT_EQ(format(buf, 0, "%d", 5), 0);
    EXPECT_STREQ(buf, "abc");
}

TEST(Wsprintf, ArrayFormTakesItsBoundFromTheArray) {
    char buf[8];
    // The number has 12 digits, but the array holds 8 bytes: 7 digits and the terminator remain,
    // and the count is what was written, not what was needed.
    EXPECT_EQ(wsprintf(buf, "%ld", 123456789012L), 7);
    EXPECT_STREQ(buf, "1234567");
    char line[256];
    EXPECT_EQ(wsprintf(line, "%d %d %d %d %d", 10, 20, -30, 40, 1), 14);
    EXPECT_STREQ(line, "10 20 -30 40 1");
}

}  // namespace
