#pragma once
// CPatternMatcher: where a pattern with wildcards agrees with a block of bytes. A position is
// looked at closely only when its first and its last fixed byte can agree, sixteen positions
// compared at once, as the byte scan does; wildcards cost only the fuller compare of the
// positions that pass.

// program
#include "search/byte_pattern.h"

// std
#include <cstddef>
#include <vector>

class CPatternMatcher {
public:
    static constexpr size_t kNone = size_t(-1);

    CPatternMatcher(const BYTEPATTERN& pattern, BOOL bMatchCase);

    size_t Count() const { return m_nCount; }

    // The first i below nPositions where the pattern agrees with p + i; p holds
    // nPositions + Count() - 1 bytes.
    size_t FindFirst(const BYTE* p, size_t nPositions) const;

private:
    template <bool bFold, bool bPlain>
    size_t Find(const BYTE* p, size_t nPositions) const;
    template <bool bFold, bool bPlain>
    bool AgreesAt(const BYTE* p) const;

    size_t m_nCount;
    bool m_bFold;
    bool m_bPlain;  // no wildcard: the whole pattern is compared as one
    bool m_bAllWild;
    size_t m_nFirst = 0;  // the first and the last fixed byte
    size_t m_nLast = 0;
    BYTE m_first[2] = {};
    BYTE m_last[2] = {};
    std::vector<BYTE> m_bytes;    // folded when case is ignored
    std::vector<size_t> m_fixed;  // the positions of the fixed bytes
};
