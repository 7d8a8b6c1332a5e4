/*
 * Converts patterns to and from their written forms, matches them against file bytes and builds
 * the bytes that replace a match. Wildcards are flags beside the byte values, so the writers
 * render all bytes first and then put question marks over the flagged ones. HexToPattern turns
 * such marks back into flags, which matching skips and replacing fills from the old bytes.
 */
#include "search/byte_pattern.h"

// program
#include "search/byte_scan.h"
#include "search/hex_field.h"

// std
#include <cstring>

BYTEPATTERN PatternOfBytes(const BYTE* pBytes, int nCount) {
    BYTEPATTERN pattern;
    pattern.nCount = nCount < 0 ? 0 : nCount > kMaxSearchBytes ? kMaxSearchBytes : nCount;
    std::memcpy(pattern.bytes, pBytes, size_t(pattern.nCount));
    return pattern;
}

void PatternToText(const BYTEPATTERN& pattern, char* szText) {
    BytesToText(pattern.bytes, pattern.nCount, szText);
    for (int i = 0; i < pattern.nCount; ++i)
        if (pattern.wild[i])
            szText[i] = '?';
}

void PatternToHex(const BYTEPATTERN& pattern, char* szHex) {
    BytesToHex(pattern.bytes, pattern.nCount, szHex);
    for (int i = 0; i < pattern.nCount; ++i)
        if (pattern.wild[i])
            szHex[3 * i] = szHex[3 * i + 1] = '?';
}

BYTEPATTERN HexToPattern(const char* szHex) {
    BYTEPATTERN pattern;
    const size_t nLength = std::strlen(szHex);
    // Groups take three characters, the last without its space: "4A 3F" has length 5 and gives 2,
    // as does "4A 3". Zero is handled apart because the unsigned subtraction would wrap.
    int nCount = nLength == 0 ? 0 : int((nLength - 1) / 3 + 1);
    if (nCount > kMaxSearchBytes)
        nCount = kMaxSearchBytes;
    // Valid for digits and capitals only: 'A' is 65 and gives 10.
    auto value = [](char c) { return c <= '9' ? c - '0' : c - 55; };
    for (int k = 0; k < nCount; ++k) {
        const size_t at = size_t(3 * k);
        if (szHex[at] == '?') {
            pattern.wild[k] = true;
            continue;
        }
        int nByte = value(szHex[at]);
        if (at + 1 < nLength)
            nByte = nByte * 16 + value(szHex[at + 1]);
        pattern.bytes[k] = BYTE(nByte);
    }
    pattern.nCount = nCount;
    return pattern;
}

bool PatternAgrees(const BYTEPATTERN& pattern, BOOL bMatchCase, const BYTE* p) {
    for (int i = 0; i < pattern.nCount; ++i) {
        if (pattern.wild[i])
            continue;
        const BYTE a = bMatchCase ? p[i] : FoldByte(p[i]);
        const BYTE b = bMatchCase ? pattern.bytes[i] : FoldByte(pattern.bytes[i]);
        if (a != b)
            return false;
    }
    return true;
}

void ApplyReplacement(const BYTEPATTERN& replacement, const BYTE* pOld, BYTE* pNew) {
    for (int i = 0; i < replacement.nCount; ++i)
        pNew[i] = replacement.wild[i] ? pOld[i] : replacement.bytes[i];
}
