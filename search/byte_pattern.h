#pragma once
// A search or replacement pattern of the find-all and replace dialogs: up to kMaxSearchBytes
// bytes, each either a value or a wildcard. In a search a wildcard matches any byte; in a
// replacement it keeps the byte the match had there. Its hexadecimal form writes a wildcard
// as "??"; its text form has no wildcard (shown as '?').

// program
#include "search/search_state.h"

struct BYTEPATTERN {
    BYTE bytes[kMaxSearchBytes] = {};
    bool wild[kMaxSearchBytes] = {};
    int nCount = 0;

    bool HasWildcards() const {
        for (int i = 0; i < nCount; ++i)
            if (wild[i])
                return true;
        return false;
    }
    // The bytes that are not wildcards.
    int FixedCount() const {
        int n = 0;
        for (int i = 0; i < nCount; ++i) n += wild[i] ? 0 : 1;
        return n;
    }
};

// The pattern of nCount plain bytes.
BYTEPATTERN PatternOfBytes(const BYTE* pBytes, int nCount);

// szText has room for nCount + 1 characters, szHex for 3 * nCount + 1.
void PatternToText(const BYTEPATTERN& pattern, char* szText);
void PatternToHex(const BYTEPATTERN& pattern, char* szHex);

// The pattern of a hexadecimal text corrected with wildcards allowed: one byte per group of
// one or two digits, a wildcard per group of "?" or "??", at most kMaxSearchBytes.
BYTEPATTERN HexToPattern(const char* szHex);

// Whether the bytes at p agree with the pattern (case ignored: 'a' to 'z' as capitals).
bool PatternAgrees(const BYTEPATTERN& pattern, BOOL bMatchCase, const BYTE* p);

// The replacement of a match: pOld are the match's bytes, pNew receives the new ones.
void ApplyReplacement(const BYTEPATTERN& replacement, const BYTE* pOld, BYTE* pNew);
