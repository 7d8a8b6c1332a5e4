/*
 * Checks the byte writers and the hexadecimal reader against literal text, against each other and
 * against the length computed beforehand. Tables of named cases drive most of the checks, and
 * SCOPED_TRACE puts the case's name in a failure. The writers come first, by exact output and then
 * by length around the line ends. A round trip then joins the two halves, and the last two tests
 * give the reader text it accepts and text it refuses.
 */
#include "view/byte_text.h"

// std
#include <numeric>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

// The value is a BYTE and wraps from 0xFF to 0: Iota(1000, 7) reaches 0xFF at its 249th byte and
// goes on from 0.
std::vector<BYTE> Iota(size_t n, BYTE first = 0x41) {
    std::vector<BYTE> v(n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

std::vector<BYTE> EveryValue() {
    return Iota(256, 0);
}

struct FormCase {
    const char* name;
    ByteTextForm form;
    std::vector<BYTE> bytes;
    std::string expected;
};

TEST(ByteText, EachFormWritesItsText) {
    // The counts sit around line ends: 17 is one byte past a 16-byte line, 12 fills an array line
    // exactly, where the last byte must have no comma, and 58 leaves one byte after a full base64
    // line.
    const std::vector<FormCase> cases = {
        {"hex-empty", ByteTextForm::kHex, {}, ""},
        {"hex-one", ByteTextForm::kHex, {0x0A}, "0A\n"},
        {"hex-17", ByteTextForm::kHex, Iota(17),
         "41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50\n51\n"},
        {"compact-empty", ByteTextForm::kHexCompact, {}, ""},
        {"compact-one", ByteTextForm::kHexCompact, {0xFF}, "FF"},
        {"compact-17", ByteTextForm::kHexCompact, Iota(17), "4142434445464748494A4B4C4D4E4F5051"},
        {"array-empty", ByteTextForm::kCArray, {}, "const unsigned char data[0] = {\n};\n"},
        {"array-one",
         ByteTextForm::kCArray,
         {0x00},
         "const unsigned char data[1] = {\n    0x00\n};\n"},
        {"array-17", ByteTextForm::kCArray, Iota(17),
         "const unsigned char data[17] = {\n"
         "    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C,\n"
         "    0x4D, 0x4E, 0x4F, 0x50, 0x51\n"
         "};\n"},
        {"array-12", ByteTextForm::kCArray, Iota(12),
         "const unsigned char data[12] = {\n"
         "    0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C\n"
         "};\n"},
        {"base64-empty", ByteTextForm::kBase64, {}, ""},
        {"base64-one", ByteTextForm::kBase64, {'f'}, "Zg==\n"},
        {"base64-two", ByteTextForm::kBase64, {'f', 'o'}, "Zm8=\n"},
        {"base64-17", ByteTextForm::kBase64, Iota(17), "QUJDREVGR0hJSktMTU5PUFE=\n"},
        {"base64-58", ByteTextForm::kBase64, std::vector<BYTE>(58, 0),
         std::string(76, 'A') + "\nAA==\n"},
        {"escaped-empty", ByteTextForm::kEscaped, {}, "\"\""},
        {"escaped-two", ByteTextForm::kEscaped, {0x41, 0x9F}, "\"\\x41\\x9F\""},
        {"chars-empty", ByteTextForm::kCharacters, {}, ""},
        {"chars-one", ByteTextForm::kCharacters, {0x07}, ".\n"},
        {"chars-17", ByteTextForm::kCharacters, Iota(17), "ABCDEFGHIJKLMNOP\nQ\n"},
        {"chars-high",
         ByteTextForm::kCharacters,
         {0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xFF},
         ". ~\x7F..\n"},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatByteText(c.form, c.bytes.data(), c.bytes.size()), c.expected);
        // The same literal checks the computed length, so a length that drifts from its writer
        // fails here even when the text is right.
        EXPECT_EQ(ByteTextLength(c.form, c.bytes.size()), c.expected.size());
    }
}

TEST(ByteText, EveryByteValueInEveryForm) {
    const std::vector<BYTE> all = EveryValue();
    std::string hex = FormatByteText(ByteTextForm::kHex, all.data(), all.size());
    EXPECT_EQ(hex.substr(0, 48), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F\n");
    EXPECT_EQ(hex.substr(hex.size() - 48), "F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF\n");
    std::string base64 = FormatByteText(ByteTextForm::kBase64, all.data(), all.size());
    EXPECT_EQ(base64.substr(0, 77),
              "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\n");
    // 256 bytes are four lines of 57 and 28 over; those 28 encode to 40 characters, and the line
    // end makes 41.
    EXPECT_EQ(base64.substr(base64.size() - 41), "5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==\n");
    std::string chars = FormatByteText(ByteTextForm::kCharacters, all.data(), all.size());
    // Lines are 17 characters here, so 34 starts the third one, bytes 0x20 to 0x2F.
    EXPECT_EQ(chars.substr(34, 17), " !\"#$%&'()*+,-./\n");
    for (ByteTextForm form :
         {ByteTextForm::kHex, ByteTextForm::kHexCompact, ByteTextForm::kCArray,
          ByteTextForm::kBase64, ByteTextForm::kEscaped, ByteTextForm::kCharacters}) {
        // Below, at and above 12 and 57, where the array and base64 forms start a new line, and
        // the empty run, which has no line at all.
        for (size_t n : {size_t(0), size_t(1), size_t(11), size_t(12), size_t(13), size_t(56),
                         size_t(57), size_t(58), size_t(255), size_t(256)})
            EXPECT_EQ(FormatByteText(form, all.data(), n).size(), ByteTextLength(form, n))
                << int(form) << " " << n;
    }
}

// Every hexadecimal form reads back as the bytes it was written from.
TEST(ByteText, HexFormsRoundTrip) {
    // No empty input is listed: text without digits is refused as kNoDigits, so it could not come
    // back as kOk.
    const std::vector<std::vector<BYTE>> inputs = {{0x00}, Iota(17), EveryValue(), Iota(1000, 7)};
    // The array form asks most of the reader, as its declaration holds letters such as c and d and
    // the digits of the count, none of which may be taken for data.
    for (ByteTextForm form : {ByteTextForm::kHex, ByteTextForm::kHexCompact, ByteTextForm::kCArray,
                              ByteTextForm::kEscaped}) {
        for (const std::vector<BYTE>& bytes : inputs) {
            std::string text = FormatByteText(form, bytes.data(), bytes.size());
            std::vector<BYTE> back;
            HEXTEXTRESULT r = ParseHexText(text.data(), text.size(), &back);
            ASSERT_EQ(r.outcome, HEXTEXTRESULT::kOk) << text;
            EXPECT_EQ(back, bytes) << int(form);
        }
    }
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<BYTE> expected;
};

TEST(HexText, AcceptedForms) {
    // Blanks don't break a pair, so 4 14 2 gives 41 42. A prefix starts a run of its own: 0x5, 0xA
    // gives 05 0A rather than 5A, and 0x123 is padded in front to 01 23.
    const std::vector<ParseCase> cases = {
        {"pairs", "41 42 43", {0x41, 0x42, 0x43}},
        {"lower-case", "ab cd ef", {0xAB, 0xCD, 0xEF}},
        {"compact", "414243", {0x41, 0x42, 0x43}},
        {"tabs-and-crlf", "41\t42\r\n43\n", {0x41, 0x42, 0x43}},
        {"pairs-across-blanks", "4 14 2", {0x41, 0x42}},
        {"0x-commas", "0x41, 0X42,0x43", {0x41, 0x42, 0x43}},
        {"0x-one-digit", "0x5, 0xA", {0x05, 0x0A}},
        {"0x-long-run", "0x123", {0x01, 0x23}},
        {"braces", "{ 0x01, 0x02 }", {0x01, 0x02}},
        {"declaration", "static const uint8_t blob[] = {0xde,0xad};\n", {0xDE, 0xAD}},
        {"escaped", "\"\\x00\\xff\"", {0x00, 0xFF}},
        {"leading-blanks", "\n\n  ff", {0xFF}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes;
        HEXTEXTRESULT r = ParseHexText(c.text.data(), c.text.size(), &bytes);
        ASSERT_EQ(r.outcome, HEXTEXTRESULT::kOk);
        EXPECT_EQ(bytes, c.expected);
    }
}

// nPosition and ch matter only for kBadCharacter; the other rows hold 0 there and the loop doesn't
// compare them.
struct RefusalCase {
    const char* name;
    std::string text;
    int outcome;
    size_t nPosition;
    char32_t ch;
    const char* message;
};

TEST(HexText, RefusalsNameTheCharacterAndItsPosition) {
    // Positions count characters, not bytes, and include skipped text: in utf8-in-declaration the
    // two-byte letter counts once, so z is at 23 though it is the 24th byte. The first offender is
    // the one reported, as with the euro sign ahead of q. Without a brace nothing is skipped as a
    // declaration, so in data = 41 the d and a pass as digits and t is refused.
    const std::vector<RefusalCase> cases = {
        {"letter", "41 4g", HEXTEXTRESULT::kBadCharacter, 5, U'g',
         "'g' at position 5 is not a hexadecimal digit"},
        {"first", "z", HEXTEXTRESULT::kBadCharacter, 1, U'z',
         "'z' at position 1 is not a hexadecimal digit"},
        {"after-utf8", "\xc3\xa9", HEXTEXTRESULT::kBadCharacter, 1, U'\u00e9',
         "U+00E9 at position 1 is not a hexadecimal digit"},
        {"counted-in-characters", "41 \xe2\x82\xac 42 q", HEXTEXTRESULT::kBadCharacter, 4,
         U'\u20ac', "U+20AC at position 4 is not a hexadecimal digit"},
        {"malformed", "41\xff", HEXTEXTRESULT::kBadCharacter, 3, U'\ufffd',
         "U+FFFD at position 3 is not a hexadecimal digit"},
        {"stray-continuation", "\x9d\\x41", HEXTEXTRESULT::kBadCharacter, 1, U'\ufffd',
         "U+FFFD at position 1 is not a hexadecimal digit"},
        {"utf8-in-declaration", "/* \xc3\xa9 */ x[] = { 0x41, z }", HEXTEXTRESULT::kBadCharacter,
         23, U'z', "'z' at position 23 is not a hexadecimal digit"},
        {"control", "41\x01", HEXTEXTRESULT::kBadCharacter, 3, U'\x01',
         "U+0001 at position 3 is not a hexadecimal digit"},
        {"bare-prefix", "0x, 41", HEXTEXTRESULT::kBadCharacter, 2, U'x',
         "'x' at position 2 is not a hexadecimal digit"},
        {"declaration-without-brace", "data = 41", HEXTEXTRESULT::kBadCharacter, 3, U't',
         "'t' at position 3 is not a hexadecimal digit"},
        {"odd", "41 4", HEXTEXTRESULT::kOddDigits, 0, 0,
         "The clipboard's text has an odd number of hexadecimal digits"},
        {"odd-before-prefix", "4 0x41", HEXTEXTRESULT::kOddDigits, 0, 0,
         "The clipboard's text has an odd number of hexadecimal digits"},
        {"empty", "", HEXTEXTRESULT::kNoDigits, 0, 0,
         "The clipboard's text holds no hexadecimal digits"},
        {"only-blanks", " ,\n{}", HEXTEXTRESULT::kNoDigits, 0, 0,
         "The clipboard's text holds no hexadecimal digits"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded so that the last check can tell an untouched vector from a cleared one: a refusal
        // must leave the 0x99 in place.
        std::vector<BYTE> bytes{0x99};
        HEXTEXTRESULT r = ParseHexText(c.text.data(), c.text.size(), &bytes);
        EXPECT_EQ(int(r.outcome), c.outcome);
        if (c.outcome == HEXTEXTRESULT::kBadCharacter) {
            EXPECT_EQ(r.nPosition, c.nPosition);
            EXPECT_EQ(r.chBad, c.ch);
        }
        EXPECT_EQ(HexTextErrorMessage(r), c.message);
        EXPECT_EQ(bytes, std::vector<BYTE>{0x99});
    }
}

}  // namespace
