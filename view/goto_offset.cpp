/*
 * Turns typed text into a file offset, or into a status that GoToErrorText words for the user.
 * ParseGoToOffset strips separators and lowers the case, takes off "end" or a sign to find the
 * starting point, and leaves the rest to ParseNumber, which picks the radix from the marks. The
 * range check comes last, on the finished sum.
 */
#include "view/goto_offset.h"

// std
#include <cctype>
#include <cstdio>
#include <string_view>

namespace {

// Past every offset there can be; magnitudes stop growing here, so nothing overflows.
constexpr unsigned long kHuge = 1UL << 63;

// Knows lower-case letters only, so the text must be lowered before it gets here.
int DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits only, in the radix; false for an empty run or a foreign digit.
bool ParseDigits(std::string_view s, int nRadix, unsigned long& ulValue) {
    if (s.empty())
        return false;
    ulValue = 0;
    for (char c : s) {
        int d = DigitValue(c);
        if (d < 0 || d >= nRadix)
            return false;
        if (ulValue < kHuge)
            ulValue = ulValue * unsigned(nRadix) + unsigned(d);
        if (ulValue > kHuge)
            ulValue = kHuge;
    }
    return true;
}

bool AllDecimal(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The order of the tests settles ambiguous spellings. "0x1Fh" is taken as the 0x form, where 'h'
// is a foreign digit, so it is refused. "500d" is decimal 500, but "ad" falls through to the last
// line and is 0xAD on a hexadecimal screen.
bool ParseNumber(std::string_view s, bool bDecimal, unsigned long& ulValue) {
    if (s.starts_with('#'))
        return ParseDigits(s.substr(1), 10, ulValue);
    if (s.starts_with("0x"))
        return ParseDigits(s.substr(2), 16, ulValue);
    if (s.ends_with('h'))
        return ParseDigits(s.substr(0, s.size() - 1), 16, ulValue);
    // 'd' is also a hexadecimal digit: it marks decimal only after decimal digits.
    if (s.ends_with('d') && AllDecimal(s.substr(0, s.size() - 1)))
        return ParseDigits(s.substr(0, s.size() - 1), 10, ulValue);
    return ParseDigits(s, bDecimal ? 10 : 16, ulValue);
}

}  // namespace

GoToResult ParseGoToOffset(const char* szText, long lBase, long lLength, bool bDecimal) {
    std::string text;
    for (const char* p = szText; *p; ++p) {
        const char c = *p;
        // Separators are dropped wherever they stand, so "# 3 000" becomes "#3000" and "- 10"
        // becomes "-10".
        if (c == ' ' || c == '\t' || c == '_' || c == '\'')
            continue;
        // The cast matters: tolower is undefined for negative values other than EOF, which a plain
        // char can hold.
        text.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    }
    if (text.empty())
        return {GoToStatus::kEmpty, 0};

    std::string_view s = text;
    long lFrom = 0;
    int nSign = 1;
    bool bRelative = false;
    if (s.starts_with("end")) {
        // Counts from the last byte, not the length: with 4010 bytes "end" is 4009. This form
        // returns without the range check, so it relies on a length of at least 1.
        lFrom = lLength - 1;
        s.remove_prefix(3);
        if (s.empty())
            return {GoToStatus::kOk, lFrom};
        bRelative = true;
    } else if (s.starts_with('+') || s.starts_with('-')) {
        lFrom = lBase;
        bRelative = true;
    }
    if (bRelative) {
        // Only the "end" form can fail here, as "end5" does. One sign is consumed, so the second
        // '-' of "--5" reaches ParseNumber and is refused.
        if (!s.starts_with('+') && !s.starts_with('-'))
            return {GoToStatus::kNotANumber, 0};
        nSign = s.front() == '-' ? -1 : 1;
        s.remove_prefix(1);
    }
    unsigned long ulValue;
    if (!ParseNumber(s, bDecimal, ulValue))
        return {GoToStatus::kNotANumber, 0};

    // Both operands lie below 2^63, so the sum or difference fits a signed 128-bit value.
    const __int128 target = __int128(lFrom) + nSign * __int128(ulValue);
    // With base 0x100, "-101" gives -1 and lies before the start. With length 4010, "FAA" is 4010
    // itself, one past the last offset.
    if (target < 0)
        return {GoToStatus::kBeforeStart, 0};
    if (target >= lLength)
        return {GoToStatus::kPastEnd, 0};
    return {GoToStatus::kOk, long(target)};
}

std::string GoToErrorText(const char* szText, GoToStatus status, long lLength, const char* szBase) {
    // The typed text is shown as typed, cut short so that the box keeps the explanation.
    std::string typed(szText);
    if (typed.size() > 40)
        typed = typed.substr(0, 40) + "...";
    char szRange[96];
    std::snprintf(szRange, sizeof szRange, "the last offset is 0x%lX (%ld)", lLength - 1,
                  lLength - 1);
    std::string text;
    switch (status) {
        case GoToStatus::kOk:
            // An accepted offset has no message, so the result is empty.
            return text;
        case GoToStatus::kEmpty:
            return std::string("Type an offset: ") + szRange + ".";
        case GoToStatus::kNotANumber:
            text = "\"" + typed +
                   "\" is not an offset. Type hexadecimal (1F4, 0x1F4, 1F4h), decimal (#500, "
                   "500d), +N or -N from " +
                   szBase + ", or end-N; ";
            break;
        case GoToStatus::kBeforeStart:
            text = "\"" + typed + "\" lies before the start of the file: offsets run from 0 and ";
            break;
        case GoToStatus::kPastEnd:
            // These openings end where szRange carries the sentence on; the shared return adds it
            // and the full stop.
            text = "\"" + typed + "\" lies past the end of the file: ";
            break;
    }
    return text + szRange + ".";
}
