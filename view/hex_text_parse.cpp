// Reading hexadecimal text back into bytes, for a paste of text that another program (or one
// of the copy forms) wrote.

#include "view/byte_text.h"

// std
#include <cstdio>

namespace {

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; the callers tell the two
// apart by the sign alone.
int DigitValue(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A skipped character leaves a waiting digit waiting, so "4 1" and "4,1" both give the byte 0x41.
bool IsSkipped(char ch) {
    switch (ch) {
        case ' ':
        case '\t':
        case '\r':
        case '\n':
        case '\f':
        case '\v':
        case ',':
        case '{':
        case '}':
        case ';':
        case '"':
            return true;
        default:
            return false;
    }
}

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// The text before the first brace, when it is a C declaration ending in '=': skipped whole.
size_t DeclarationEnd(const char* pText, size_t nLength) {
    // The first brace decides and the loop goes no further. For "BYTE a[] = {0x41}" the result is
    // the index just after the brace, so the letters of the declaration are not refused as bad
    // digits; 0 means that reading starts at the top.
    for (size_t i = 0; i < nLength; ++i) {
        if (pText[i] != '{')
            continue;
        size_t j = i;
        while (j > 0 && IsBlank(pText[j - 1])) --j;
        return j > 0 && pText[j - 1] == '=' ? i + 1 : 0;
    }
    return 0;
}

// The code point that starts at pText[i], U+FFFD when the sequence is malformed.
char32_t DecodeAt(const char* pText, size_t nLength, size_t i) {
    const auto b = static_cast<unsigned char>(pText[i]);
    if (b < 0x80)
        return b;
    int nMore = b >= 0xF0 && b < 0xF8 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 ? 1 : -1;
    if (nMore < 0 || i + size_t(nMore) >= nLength)
        return U'\uFFFD';
    // The shifted mask keeps the payload bits of the first byte: 0x1F with one more byte to come,
    // 0x0F with two, 0x07 with three. E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
    char32_t ch = b & (0x3F >> nMore);
    for (int k = 1; k <= nMore; ++k) {
        const auto c = static_cast<unsigned char>(pText[i + size_t(k)]);
        if ((c & 0xC0) != 0x80)
            return U'\uFFFD';
        ch = (ch << 6) | (c & 0x3F);
    }
    return ch;
}

}  // namespace

HEXTEXTRESULT ParseHexText(const char* pText, size_t nLength, std::vector<BYTE>* pBytes) {
    // Collected apart from *pBytes, which is replaced at the very end, so a refusal leaves the
    // caller's bytes as they were.
    std::vector<BYTE> bytes;
    bytes.reserve(nLength / 2);
    int nPending = -1;  // a digit waiting for its partner
    size_t nPosition;
    auto Refuse = [&](size_t i) {
        // Characters are counted, not bytes: continuation bytes before it do not start one,
        // and the character itself counts whatever its first byte.
        nPosition = 1;
        for (size_t k = 0; k < i; ++k)
            if ((static_cast<unsigned char>(pText[k]) & 0xC0) != 0x80)
                ++nPosition;
        return HEXTEXTRESULT{HEXTEXTRESULT::kBadCharacter, nPosition, DecodeAt(pText, nLength, i)};
    };

    size_t i = DeclarationEnd(pText, nLength);
    while (i < nLength) {
        const char ch = pText[i];
        if (IsSkipped(ch)) {
            ++i;
            continue;
        }
        // Has to come before the plain digit test, which would take the '0' as a digit and then
        // refuse the 'x'. After a backslash only the small x counts.
        const bool bPrefix = i + 1 < nLength && (pText[i + 1] == 'x' || pText[i + 1] == 'X') &&
                             (ch == '0' || (ch == '\\' && pText[i + 1] == 'x'));
        if (bPrefix) {
            // A lone digit before a prefix has no partner, as in "4 0x41".
            if (nPending >= 0)
                return {HEXTEXTRESULT::kOddDigits, 0, 0};
            size_t nEnd = i + 2;
            while (nEnd < nLength && DigitValue(pText[nEnd]) >= 0) ++nEnd;
            // No digit follows the prefix, so the x is the character reported: "0xg" names the x
            // at position 2.
            if (nEnd == i + 2)
                return Refuse(i + 1);
            size_t k = i + 2;
            // An odd run gives its first digit a byte of its own: "0x123" becomes 01 23, and "0x5"
            // becomes 05.
            if ((nEnd - k) % 2)
                bytes.push_back(BYTE(DigitValue(pText[k++])));
            for (; k < nEnd; k += 2)
                bytes.push_back(BYTE(DigitValue(pText[k]) << 4 | DigitValue(pText[k + 1])));
            i = nEnd;
            continue;
        }
        const int nDigit = DigitValue(ch);
        if (nDigit < 0)
            return Refuse(i);
        if (nPending < 0) {
            nPending = nDigit;
        } else {
            bytes.push_back(BYTE(nPending << 4 | nDigit));
            nPending = -1;
        }
        ++i;
    }
    if (nPending >= 0)
        return {HEXTEXTRESULT::kOddDigits, 0, 0};
    // Empty text and text of separators alone end here.
    if (bytes.empty())
        return {HEXTEXTRESULT::kNoDigits, 0, 0};
    *pBytes = std::move(bytes);
    return {HEXTEXTRESULT::kOk, 0, 0};
}

std::string HexTextErrorMessage(const HEXTEXTRESULT& result) {
    char sz[160];
    switch (result.outcome) {
        case HEXTEXTRESULT::kOk:
            return {};
        case HEXTEXTRESULT::kOddDigits:
            return "The clipboard's text has an odd number of hexadecimal digits";
        case HEXTEXTRESULT::kNoDigits:
            return "The clipboard's text holds no hexadecimal digits";
        case HEXTEXTRESULT::kBadCharacter:
            break;
    }
    const char32_t ch = result.chBad;
    // A blank, a control character or anything outside ASCII would be hard to read between quotes,
    // so it is given by its code point.
    if (ch > 0x20 && ch < 0x7F)
        std::snprintf(sz, sizeof sz, "'%c' at position %zu is not a hexadecimal digit", char(ch),
                      result.nPosition);
    else
        std::snprintf(sz, sizeof sz, "U+%04X at position %zu is not a hexadecimal digit",
                      unsigned(ch), result.nPosition);
    return sz;
}
