#include "search/hex_field.h"

// platform
#include "platform/kernel/strings.h"

// std
#include <cstring>

namespace {

const char kDigits[] = "0123456789ABCDEF";

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The bytes of the character at j: 1, or the length of a UTF-8 sequence.
size_t CharLength(const std::string& text, size_t j) {
    if ((unsigned char)text[j] < 0xC0)
        return 1;
    return Utf8CutAfter(text.data(), text.size(), j + 1) - j;
}

}  // namespace

void BytesToText(const BYTE* pBytes, int nCount, char* szText) {
    for (int i = 0; i < nCount; ++i)
        szText[i] = (pBytes[i] >= 0x20 && pBytes[i] <= 0x7F) ? char(pBytes[i]) : '.';
    szText[nCount] = '\0';
}

void BytesToHex(const BYTE* pBytes, int nCount, char* szHex) {
    for (int i = 0; i < nCount; ++i) {
        szHex[3 * i] = kDigits[pBytes[i] >> 4];
        szHex[3 * i + 1] = kDigits[pBytes[i] & 15];
        szHex[3 * i + 2] = ' ';
    }
    szHex[3 * nCount] = '\0';
}

BOOL CorrectHexPass(std::string& text, long& lCaret, BOOL* pbBeep, BOOL bWildcards) {
    BOOL bChanged = FALSE;
    *pbBeep = FALSE;
    size_t j = 0;
    while (j < text.size()) {
        const char c = text[j];
        if (j % 3 == 2) {
            if (c != ' ') {
                // The character moves on to j + 1, a digit's place, and is looked at there.
                text.insert(j, 1, ' ');
                if (lCaret > long(j))
                    ++lCaret;
                bChanged = TRUE;
            }
            ++j;
            continue;
        }
        const bool bWild = bWildcards && c == '?';
        if (IsHexDigit(c) || bWild) {
            // The second character of a group is a wildcard exactly when the first one is.
            if (!bWildcards || j % 3 == 0 || (text[j - 1] == '?') == bWild) {
                ++j;
                continue;
            }
        }
        const size_t n = CharLength(text, j);
        text.erase(j, n);
        if (lCaret > long(j))
            lCaret -= long(n);
        bChanged = TRUE;
        if (c != ' ') {
            *pbBeep = TRUE;
            break;
        }
        // What moved into j is looked at too. Passing over it would turn "1  1" into
        // "1 1" and, at the separator, back into "1  1": the rewrite of the field would
        // run the corrector for ever.
    }
    return bChanged;
}

BOOL CorrectHexText(std::string& text, long& lCaret, int* pnBeeps, BOOL bWildcards) {
    BOOL bChanged = FALSE;
    *pnBeeps = 0;
    long lIgnored = 0;
    for (long* pCaret = &lCaret;; pCaret = &lIgnored) {
        BOOL bBeep;
        BOOL bPass = CorrectHexPass(text, *pCaret, &bBeep, bWildcards);
        if (bBeep)
            ++*pnBeeps;
        if (text.size() > size_t(kHexFieldLimit)) {
            text.resize(Utf8CutBefore(text.data(), text.size(), size_t(kHexFieldLimit)));
            bPass = TRUE;
        }
        if (!bPass)
            break;
        bChanged = TRUE;
    }
    if (lCaret > long(text.size()))
        lCaret = long(text.size());
    if (lCaret < 0)
        lCaret = 0;
    return bChanged;
}

int HexToBytes(const char* szHex, BYTE* pBytes) {
    const size_t nLength = std::strlen(szHex);
    int nCount = nLength == 0 ? 0 : int((nLength - 1) / 3 + 1);
    if (nCount > kMaxSearchBytes)
        nCount = kMaxSearchBytes;
    auto value = [](char c) { return c <= '9' ? c - '0' : c - 55; };
    for (int k = 0; k < nCount; ++k) {
        const size_t at = size_t(3 * k);
        int nByte = value(szHex[at]);
        if (at + 1 < nLength)
            nByte = nByte * 16 + value(szHex[at + 1]);
        pBytes[k] = BYTE(nByte);
    }
    return nCount;
}
