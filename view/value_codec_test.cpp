// The inspector's values: decoding cases that a careless implementation gets wrong (byte
// order, sign extension, float edge values, times at their range ends), refusals, and the
// round trip of every float bit pattern through its text.
#include "view/value_codec.h"

// std
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<BYTE>;
// Passed as bLittle, so that a table row names its byte order.
constexpr bool kLE = true;
constexpr bool kBE = false;

// Each row is checked in two directions: the bytes must decode to the text, and the text must
// encode to the bytes. Several rows use the same bytes in both orders, so a swapped order cannot
// go unnoticed: FE FF FF FF is -2 when little-endian, but 0xFEFFFFFF, or -16777217, when
// big-endian. The time rows stand in pairs on either side of a limit, where one step in the last
// byte turns a date into kNoValue.
TEST(ValueCodecTest, DecodesEachTypeInBothByteOrders) {
    struct Case {
        const char* name;
        ValueType type;
        Bytes bytes;
        bool bLittle;
        // Compared by content with the string that DecodeValue returns. kNoValue marks bytes that
        // have no value as text.
        const char* expected;
    } cases[] = {
        {"int8 negative", ValueType::kInt8, {0xFE}, kLE, "-2"},
        {"uint8", ValueType::kUInt8, {0xFE}, kLE, "254"},
        {"int16 LE sign from the last byte", ValueType::kInt16, {0x01, 0x80}, kLE, "-32767"},
        {"int16 BE sign from the first byte", ValueType::kInt16, {0x01, 0x80}, kBE, "384"},
        {"uint16 BE", ValueType::kUInt16, {0xFF, 0xFE}, kBE, "65534"},
        {"int32 LE -2", ValueType::kInt32, {0xFE, 0xFF, 0xFF, 0xFF}, kLE, "-2"},
        {"int32 BE of the same", ValueType::kInt32, {0xFE, 0xFF, 0xFF, 0xFF}, kBE, "-16777217"},
        {"uint32 LE", ValueType::kUInt32, {0x78, 0x56, 0x34, 0x12}, kLE, "305419896"},
        {"uint32 top", ValueType::kUInt32, {0xFF, 0xFF, 0xFF, 0xFF}, kBE, "4294967295"},
        {"int64 min", ValueType::kInt64, {0, 0, 0, 0, 0, 0, 0, 0x80}, kLE, "-9223372036854775808"},
        {"int64 BE", ValueType::kInt64, {0, 0, 0, 0, 0, 0, 1, 0}, kBE, "256"},
        {"uint64 top", ValueType::kUInt64, Bytes(8, 0xFF), kLE, "18446744073709551615"},
        {"float32 0.1", ValueType::kFloat32, {0xCD, 0xCC, 0xCC, 0x3D}, kLE, "0.1"},
        {"float32 0.1 BE", ValueType::kFloat32, {0x3D, 0xCC, 0xCC, 0xCD}, kBE, "0.1"},
        {"float32 -0", ValueType::kFloat32, {0, 0, 0, 0x80}, kLE, "-0"},
        {"float32 infinity", ValueType::kFloat32, {0, 0, 0x80, 0x7F}, kLE, "inf"},
        {"float32 -infinity", ValueType::kFloat32, {0xFF, 0x80, 0, 0}, kBE, "-inf"},
        {"float32 quiet NaN", ValueType::kFloat32, {0x7F, 0xC0, 0, 0}, kBE, "nan(0x400000)"},
        {"float32 signalling NaN with payload",
         ValueType::kFloat32,
         {0xFF, 0x80, 0, 1},
         kBE,
         "-nan(0x1)"},
        {"float32 largest subnormal",
         ValueType::kFloat32,
         {0xFF, 0xFF, 0x7F, 0},
         kLE,
         "1.1754942e-38"},
        {"float32 smallest subnormal", ValueType::kFloat32, {1, 0, 0, 0}, kLE, "1e-45"},
        {"float32 largest", ValueType::kFloat32, {0x7F, 0x7F, 0xFF, 0xFF}, kBE, "3.4028235e+38"},
        {"float64 0.1",
         ValueType::kFloat64,
         {0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F},
         kLE,
         "0.1"},
        {"float64 -0", ValueType::kFloat64, {0x80, 0, 0, 0, 0, 0, 0, 0}, kBE, "-0"},
        {"float64 NaN payload",
         ValueType::kFloat64,
         {0x7F, 0xF0, 0, 0, 0, 0, 0, 0x2A},
         kBE,
         "nan(0x2A)"},
        {"float64 largest subnormal",
         ValueType::kFloat64,
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0},
         kLE,
         "2.225073858507201e-308"},
        {"float64 infinity", ValueType::kFloat64, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}, kLE, "inf"},
        {"time32 zero", ValueType::kUnixTime32, {0, 0, 0, 0}, kLE, "1970-01-01 00:00:00"},
        {"time32 last",
         ValueType::kUnixTime32,
         {0xFF, 0xFF, 0xFF, 0x7F},
         kLE,
         "2038-01-19 03:14:07"},
        {"time32 first (signed)",
         ValueType::kUnixTime32,
         {0x80, 0, 0, 0},
         kBE,
         "1901-12-13 20:45:52"},
        {"time32 -1", ValueType::kUnixTime32, {0xFF, 0xFF, 0xFF, 0xFF}, kLE, "1969-12-31 23:59:59"},
        {"time64 last shown",
         ValueType::kUnixTime64,
         {0x7F, 0x41, 0xF4, 0xFF, 0x3A, 0, 0, 0},
         kLE,
         "9999-12-31 23:59:59"},
        {"time64 one past",
         ValueType::kUnixTime64,
         {0x80, 0x41, 0xF4, 0xFF, 0x3A, 0, 0, 0},
         kLE,
         kNoValue},
        {"time64 first shown",
         ValueType::kUnixTime64,
         {0xFF, 0xFF, 0xFF, 0xF1, 0x88, 0x6E, 0x09, 0x00},
         kBE,
         "0001-01-01 00:00:00"},
        {"time64 one before",
         ValueType::kUnixTime64,
         {0xFF, 0xFF, 0xFF, 0xF1, 0x88, 0x6E, 0x08, 0xFF},
         kBE,
         kNoValue},
        {"time64 leap day",
         ValueType::kUnixTime64,
         {0, 0, 0, 0, 0x38, 0xBB, 0x0C, 0x00},
         kBE,
         "2000-02-29 00:00:00"},
        {"DOS first", ValueType::kDosDateTime, {0, 0, 0x21, 0}, kLE, "1980-01-01 00:00:00"},
        {"DOS last", ValueType::kDosDateTime, {0x7D, 0xBF, 0x9F, 0xFF}, kLE, "2107-12-31 23:59:58"},
        {"DOS BE", ValueType::kDosDateTime, {0x00, 0x21, 0, 0}, kBE, "1980-01-01 00:00:00"},
        {"DOS month 0", ValueType::kDosDateTime, {0, 0, 0x01, 0}, kLE, kNoValue},
        {"DOS 30 February", ValueType::kDosDateTime, {0, 0, 0x5E, 0x28}, kLE, kNoValue},
        {"DOS 29 February 2000",
         ValueType::kDosDateTime,
         {0, 0, 0x5D, 0x28},
         kLE,
         "2000-02-29 00:00:00"},
        {"DOS hour 24", ValueType::kDosDateTime, {0, 0xC0, 0x21, 0}, kLE, kNoValue},
        {"DOS second 60", ValueType::kDosDateTime, {0x1E, 0, 0x21, 0}, kLE, kNoValue},
        {"binary", ValueType::kBinary, {0xA5}, kLE, "10100101"},
        {"octal", ValueType::kOctal, {0xFE}, kLE, "376"},
        {"octal small", ValueType::kOctal, {7}, kLE, "007"},
        {"char letter", ValueType::kChar, {'A'}, kLE, "'A'"},
        {"char blank", ValueType::kChar, {' '}, kLE, "' '"},
        {"char newline", ValueType::kChar, {10}, kLE, "\\n"},
        {"char escape", ValueType::kChar, {0x1B}, kLE, "\\x1B"},
        {"char delete", ValueType::kChar, {0x7F}, kLE, "\\x7F"},
        {"char Latin-1", ValueType::kChar, {0xE9}, kLE, "'\xC3\xA9' Latin-1"},
        {"char C1 control", ValueType::kChar, {0x85}, kLE, "\\x85"},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same assertions.
        SCOPED_TRACE(c.name);
        // DecodeValue reads as many bytes as the type is wide, whatever the vector holds. A row of
        // the wrong length would make it read past the end, so this assertion ends the test
        // instead of going on.
        ASSERT_EQ(c.bytes.size(), size_t(ValueWidth(c.type)));
        // The exact text matters, down to the number of digits: 0.1 as a float32 must not show as
        // 0.10000000149.
        EXPECT_EQ(DecodeValue(c.type, c.bytes.data(), c.bLittle), c.expected);
        // What is shown reads back to the same bytes, where it is a value at all.
        if (std::string(c.expected) != kNoValue) {
            // Sized like the input, since EncodeValue writes the type's full width. It starts as
            // zeros, so a write that does not happen shows up in the rows with other bytes.
            Bytes back(c.bytes.size());
            // Uses the same byte order as the decoding; with the other one a multi-byte value
            // would come back reversed.
            EXPECT_TRUE(EncodeValue(c.type, c.expected, c.bLittle, back.data()));
            // Compares bytes rather than values, which tells -0 from 0 and one NaN payload from
            // another.
            EXPECT_EQ(back, c.bytes);
        }
    }
}

// Covers text that decoding does not print: blanks around a number, grouping marks, hexadecimal,
// capitals in "NaN" and a 'T' in a time. "1_000'000" is 1000000, or 0x000F4240. Limits are tested
// from both sides, as with -32768 and -32769 for an int16, and the uint64 row with far too many
// digits checks that an overlong number does not wrap round into range.
TEST(ValueCodecTest, EncodesTypedTextAndRefusesWhatTheTypeCannotHold) {
    struct Case {
        const char* name;
        ValueType type;
        const char* text;
        bool bLittle;
        // An accepted value has at least one byte, so an empty list cannot be mistaken for one.
        Bytes expected;  // empty: refused
    } cases[] = {
        {"int32 LE -2", ValueType::kInt32, "-2", kLE, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"int32 BE -2", ValueType::kInt32, " -2 ", kBE, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"int32 grouped", ValueType::kInt32, "1_000'000", kBE, {0x00, 0x0F, 0x42, 0x40}},
        {"int16 hex", ValueType::kInt16, "0x7FFF", kLE, {0xFF, 0x7F}},
        {"int16 min", ValueType::kInt16, "-32768", kLE, {0x00, 0x80}},
        {"int16 below", ValueType::kInt16, "-32769", kLE, {}},
        {"int16 above", ValueType::kInt16, "32768", kLE, {}},
        {"uint8 negative", ValueType::kUInt8, "-1", kLE, {}},
        {"uint8 -0", ValueType::kUInt8, "-0", kLE, {0}},
        {"uint8 256", ValueType::kUInt8, "256", kLE, {}},
        {"int64 min", ValueType::kInt64, "-9223372036854775808", kBE, {0x80, 0, 0, 0, 0, 0, 0, 0}},
        {"int64 above", ValueType::kInt64, "9223372036854775808", kBE, {}},
        {"uint64 far above",
         ValueType::kUInt64,
         "99999999999999999999999999999999999999999",
         kLE,
         {}},
        {"not a number", ValueType::kInt32, "12a", kLE, {}},
        {"empty", ValueType::kInt32, "", kLE, {}},
        {"float32 1.5", ValueType::kFloat32, "1.5", kBE, {0x3F, 0xC0, 0, 0}},
        {"float32 -0", ValueType::kFloat32, "-0", kBE, {0x80, 0, 0, 0}},
        {"float32 +inf", ValueType::kFloat32, "+Infinity", kBE, {0x7F, 0x80, 0, 0}},
        {"float32 nan", ValueType::kFloat32, "NaN", kBE, {0x7F, 0xC0, 0, 0}},
        {"float32 nan(0) is infinity", ValueType::kFloat32, "nan(0x0)", kBE, {}},
        {"float32 payload too wide", ValueType::kFloat32, "nan(0x800000)", kBE, {}},
        {"float32 too large", ValueType::kFloat32, "1e39", kBE, {}},
        {"float32 text", ValueType::kFloat32, "one", kBE, {}},
        {"float32 trailing", ValueType::kFloat32, "1.5x", kBE, {}},
        {"time32 past 2038", ValueType::kUnixTime32, "2038-01-19 03:14:08", kLE, {}},
        {"time32 with T", ValueType::kUnixTime32, "1970-01-02T00:00:00", kLE, {0x80, 0x51, 1, 0}},
        {"time32 31 April", ValueType::kUnixTime32, "2020-04-31 00:00:00", kLE, {}},
        {"DOS odd second", ValueType::kDosDateTime, "1990-05-05 10:10:11", kLE, {}},
        {"DOS before 1980", ValueType::kDosDateTime, "1979-12-31 23:59:58", kLE, {}},
        {"binary", ValueType::kBinary, "101", kLE, {5}},
        {"binary digit 2", ValueType::kBinary, "102", kLE, {}},
        {"octal 400", ValueType::kOctal, "400", kLE, {}},
        {"char unquoted", ValueType::kChar, "z", kLE, {'z'}},
        {"char escape", ValueType::kChar, "\\t", kLE, {9}},
        {"char hex", ValueType::kChar, "\\xff", kLE, {0xFF}},
        {"char two", ValueType::kChar, "ab", kLE, {}},
        {"char beyond Latin-1", ValueType::kChar, "\xE2\x82\xAC", kLE, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with a pattern rather than zeros, so that a stray write shows even when it writes
        // 0. The round brackets matter: they ask for a count and a fill byte, where braces would
        // make a list of two bytes.
        Bytes out(size_t(ValueWidth(c.type)), 0xAA);
        const bool bOk = EncodeValue(c.type, c.text, c.bLittle, out.data());
        // Fails both when a good text is refused and when a bad one is accepted.
        EXPECT_EQ(bOk, !c.expected.empty());
        if (!c.expected.empty()) {
            // The whole buffer is compared, so a byte left unwritten would still hold 0xAA and
            // fail.
            EXPECT_EQ(out, c.expected);
        } else {
            // Holds EncodeValue to its promise of leaving p alone when it returns false.
            EXPECT_EQ(out, Bytes(out.size(), 0xAA)) << "a refusal wrote bytes";
        }
    }
}

// Takes 100000 random patterns for each of the two float types, turns each into text and expects
// the same bits back. This ties FormatFloat and ParseFloat together: too few digits printed, a
// lost sign or a dropped NaN payload would show up here.
TEST(ValueCodecTest, EveryFloatReadsBackFromItsText) {
    // Fixed seed, printed on failure through the trace.
    const unsigned nSeed = 29;
    SCOPED_TRACE("seed " + std::to_string(nSeed));
    // One generator serves both types, so the patterns for float64 depend on how many the float32
    // loop has drawn.
    std::mt19937_64 rng(nSeed);
    for (ValueType type : {ValueType::kFloat32, ValueType::kFloat64}) {
        const int nWidth = ValueWidth(type);
        int nFailures = 0;
        // Stops a type after five failures, as a broken conversion would otherwise report
        // thousands.
        for (int i = 0; i < 100000 && nFailures < 5; ++i) {
            // Eight bytes for both types; a float32 uses the first four, and the rest of the
            // random number is ignored.
            BYTE bytes[8], back[8];
            uint64_t r = rng();
            // Every exponent is met often, subnormals, infinities and NaNs included.
            if (i % 4 == 1)
                r &= nWidth == 4 ? ~0x7F800000ULL : ~0x7FF0000000000000ULL;
            if (i % 4 == 2)
                r |= nWidth == 4 ? 0x7F800000ULL : 0x7FF0000000000000ULL;
            std::memcpy(bytes, &r, 8);
            // Even rounds read the bytes as little-endian and odd ones as big-endian.
            const bool bLittle = i % 2 == 0;
            std::string text = DecodeValue(type, bytes, bLittle);
            // The order of the two tests matters, since back holds nothing after a refusal. The
            // bytes are compared because a NaN is unequal to itself as a float, and -0 equals 0.
            if (!EncodeValue(type, text.c_str(), bLittle, back) ||
                std::memcmp(back, bytes, size_t(nWidth)) != 0) {
                ++nFailures;
                // Reports the text and carries on, so that one run shows several bad patterns.
                ADD_FAILURE() << ValueName(type) << " text \"" << text << "\" did not read back";
            }
        }
    }
}

// Walks the enum by number up to kValueTypeCount, so a type added before kChar is tested without a
// change here.
TEST(ValueCodecTest, EveryRefusalNamesWhatItsRowAccepts) {
    for (int i = 0; i < kValueTypeCount; ++i) {
        const ValueType type = ValueType(i);
        std::string text = ValueAccepts(type);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test. An empty text, the result for a type without a case in ValueAccepts,
        // fails it too.
        EXPECT_EQ(text.rfind(ValueName(type), 0), 0u) << text;
        // Keeps the sentence short enough for a message.
        EXPECT_LT(text.size(), 200u);
    }
}

}  // namespace
