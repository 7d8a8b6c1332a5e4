// The go to field's forms: each accepted spelling, each refusal, and the messages.
#include "view/goto_offset.h"

// std
#include <string>

#include <gtest/gtest.h>

namespace {

constexpr long kLength = 4010;  // offsets 0 to 0xFA9

// Each row is parsed from base 0x100 in a file of kLength bytes, so "+10" expects 0x110 on a
// hexadecimal screen, and "- 10" on a decimal one expects 246.
TEST(GoToOffsetTest, ParsesEveryFormAndRefusesTheRest) {
    struct Case {
        const char* text;
        // The screen's radix, which counts only for unmarked numbers: "500" is 500 or 0x500 by
        // this flag, while "0x1F4" stays hexadecimal even when it is true.
        bool bDecimal;
        GoToStatus status;
        // Compared only for kOk rows; the 0 in the others is a filler.
        long lOffset;
    } cases[] = {
        {"1F4", false, GoToStatus::kOk, 0x1F4},
        {"0x1F4", false, GoToStatus::kOk, 0x1F4},
        {"0X1f4", false, GoToStatus::kOk, 0x1F4},
        {"1F4h", false, GoToStatus::kOk, 0x1F4},
        {"1f4H", true, GoToStatus::kOk, 0x1F4},
        {"0x1F4", true, GoToStatus::kOk, 0x1F4},
        {"#500", false, GoToStatus::kOk, 500},
        {"500d", false, GoToStatus::kOk, 500},
        {"500", true, GoToStatus::kOk, 500},
        {"500", false, GoToStatus::kOk, 0x500},
        // After a hexadecimal digit 'd' is a digit itself.
        {"ad", false, GoToStatus::kOk, 0xAD},
        {"d", false, GoToStatus::kOk, 0xD},
        {"0x10d", false, GoToStatus::kOk, 0x10D},
        {"  1F4  ", false, GoToStatus::kOk, 0x1F4},
        {"1_F4", false, GoToStatus::kOk, 0x1F4},
        {"#3'000", false, GoToStatus::kOk, 3000},
        {"# 3 000", false, GoToStatus::kOk, 3000},
        {"0", false, GoToStatus::kOk, 0},
        {"FA9", false, GoToStatus::kOk, 0xFA9},
        {"+10", false, GoToStatus::kOk, 0x100 + 0x10},
        {"-10", false, GoToStatus::kOk, 0x100 - 0x10},
        {"+#10", false, GoToStatus::kOk, 0x100 + 10},
        {"- 10", true, GoToStatus::kOk, 0x100 - 10},
        {"end", false, GoToStatus::kOk, 0xFA9},
        {"end-0", false, GoToStatus::kOk, 0xFA9},
        {"END-10", false, GoToStatus::kOk, 0xFA9 - 0x10},
        {"end - #10", false, GoToStatus::kOk, 0xFA9 - 10},
        {"end-FA9", false, GoToStatus::kOk, 0},
        {"", false, GoToStatus::kEmpty, 0},
        {"  _ ", false, GoToStatus::kEmpty, 0},
        {"FAA", false, GoToStatus::kPastEnd, 0},
        {"#4010", false, GoToStatus::kPastEnd, 0},
        {"end+1", false, GoToStatus::kPastEnd, 0},
        {"+FFFFFFFFFFFFFFFFFFFFFFFF", false, GoToStatus::kPastEnd, 0},
        {"99999999999999999999999999", true, GoToStatus::kPastEnd, 0},
        {"-101", false, GoToStatus::kBeforeStart, 0},
        {"end-FAA", false, GoToStatus::kBeforeStart, 0},
        {"-FFFFFFFFFFFFFFFFFFFFFFFF", false, GoToStatus::kBeforeStart, 0},
        {"1F4", true, GoToStatus::kNotANumber, 0},
        {"ad", true, GoToStatus::kNotANumber, 0},
        {"zz", false, GoToStatus::kNotANumber, 0},
        {"0x", false, GoToStatus::kNotANumber, 0},
        {"h", false, GoToStatus::kNotANumber, 0},
        {"#", false, GoToStatus::kNotANumber, 0},
        {"#1F", false, GoToStatus::kNotANumber, 0},
        {"0x1Fh", false, GoToStatus::kNotANumber, 0},
        {"+", false, GoToStatus::kNotANumber, 0},
        {"--5", false, GoToStatus::kNotANumber, 0},
        {"end5", false, GoToStatus::kNotANumber, 0},
        {"1.5", false, GoToStatus::kNotANumber, 0},
        {"12 34 x", false, GoToStatus::kNotANumber, 0},
    };
    for (const Case& c : cases) {
        // The radix belongs in the trace because "1F4", "500" and "ad" each appear under both
        // settings.
        SCOPED_TRACE(std::string("\"") + c.text + "\"" + (c.bDecimal ? " decimal" : " hex"));
        GoToResult r = ParseGoToOffset(c.text, 0x100, kLength, c.bDecimal);
        // The scoped enum is cast so that a failure prints plain numbers.
        EXPECT_EQ(int(r.status), int(c.status));
        if (c.status == GoToStatus::kOk) {
            EXPECT_EQ(r.lOffset, c.lOffset);
        }
    }
}

// The offsets here need more than 32 bits, so a narrower type anywhere on the way from text to
// result would show up as a wrong value.
TEST(GoToOffsetTest, ReachesOffsetsOfHugeFiles) {
    // Three times 2^40, which is 0x30000000000 in hexadecimal.
    const long lLength = 3L << 40;
    // The digit 2 followed by ten hexadecimal zeros is 2 * 16^10, or 2^41; the underscores drop
    // out.
    EXPECT_EQ(ParseGoToOffset("200_0000_0000", 0, lLength, false).lOffset, 1L << 41);
    EXPECT_EQ(ParseGoToOffset("end-0", 0, lLength, false).lOffset, lLength - 1);
    // The sign comes off first and '#' then marks the rest as decimal: 1099511627776 is 2^40,
    // counted from base 5.
    EXPECT_EQ(ParseGoToOffset("+#1099511627776", 5, lLength, false).lOffset, 5 + (1L << 40));
    // This number equals the length, so it is the first offset refused.
    EXPECT_EQ(int(ParseGoToOffset("30000000000", 0, lLength, false).status),
              int(GoToStatus::kPastEnd));
}

// Compares whole messages, so a change of wording in GoToErrorText has to be repeated here.
TEST(GoToOffsetTest, MessagesNameTheTextAndTheLastOffset) {
    struct Case {
        const char* text;
        // Handed straight to GoToErrorText, which does not parse the text again; a row must pair
        // the two sensibly itself.
        GoToStatus status;
        std::string expected;
    } cases[] = {
        {"zz", GoToStatus::kNotANumber,
         "\"zz\" is not an offset. Type hexadecimal (1F4, 0x1F4, 1F4h), decimal (#500, 500d), +N "
         "or -N from the caret, or end-N; the last offset is 0xFA9 (4009)."},
        {"FAA", GoToStatus::kPastEnd,
         "\"FAA\" lies past the end of the file: the last offset is 0xFA9 (4009)."},
        {"-200", GoToStatus::kBeforeStart,
         "\"-200\" lies before the start of the file: offsets run from 0 and the last offset is "
         "0xFA9 (4009)."},
        {"", GoToStatus::kEmpty, "Type an offset: the last offset is 0xFA9 (4009)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Leaves out the last argument, so the default "the caret" appears in the "zz" message.
        std::string text = GoToErrorText(c.text, c.status, kLength);
        EXPECT_EQ(text, c.expected);
        // A message box shows at most 255 characters.
        EXPECT_LT(text.size(), 256u);
    }
    // kNotANumber is the status whose message names the base, so it is the one to show that a
    // different szBase gets through.
    EXPECT_NE(GoToErrorText("x", GoToStatus::kNotANumber, kLength, "the first offset")
                  .find("+N or -N from the first offset"),
              std::string::npos);
    // The 300 digits are cut to 40 and "...", so the typed part takes 43 characters. The large
    // length makes the other part long as well: its last offset prints as 0x3FFFFFFFFFFFF
    // (1125899906842623).
    std::string sLong(300, '9');
    EXPECT_LT(GoToErrorText(sLong.c_str(), GoToStatus::kPastEnd, 1L << 50).size(), 256u);
}

}  // namespace
