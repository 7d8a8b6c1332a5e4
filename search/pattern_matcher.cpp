/*
 * Finds the first position where a pattern fits by filtering on two bytes before comparing the
 * rest. The constructor folds the pattern and picks its first and last fixed bytes. FindFirst
 * settles the trivial cases and chooses one of four Find variants, so that case and wildcard tests
 * are decided at compile time. Find passes each surviving position to AgreesAt.
 */
#include "search/pattern_matcher.h"

// program
#include "search/byte_scan.h"

// std
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

CPatternMatcher::CPatternMatcher(const BYTEPATTERN& pattern, BOOL bMatchCase)
    : m_nCount(size_t(pattern.nCount)),
      m_bFold(!bMatchCase),
      m_bPlain(!pattern.HasWildcards()),
      m_bAllWild(pattern.FixedCount() == 0),
      m_bytes(pattern.bytes, pattern.bytes + pattern.nCount) {
    for (size_t i = 0; i < m_nCount; ++i) {
        if (m_bFold)
            m_bytes[i] = FoldByte(m_bytes[i]);
        // Filled in ascending order, which lets front and back serve as the first and last fixed
        // positions.
        if (!pattern.wild[i])
            m_fixed.push_back(i);
    }
    // With no fixed byte m_fixed is empty, and front and back may not be called.
    if (m_bAllWild)
        return;
    m_nFirst = m_fixed.front();
    m_nLast = m_fixed.back();
    // Both entries start equal, so a byte without a second case form just matches itself twice.
    m_first[0] = m_first[1] = m_bytes[m_nFirst];
    m_last[0] = m_last[1] = m_bytes[m_nLast];
    // A capital in the folded pattern also stands for its small letter in the file.
    if (m_bFold)
        for (BYTE* p : {m_first, m_last})
            if (p[0] >= 'A' && p[0] <= 'Z')
                p[1] = BYTE(p[0] + 32);
}

size_t CPatternMatcher::FindFirst(const BYTE* p, size_t nPositions) const {
    if (nPositions == 0 || m_nCount == 0)
        return kNone;
    // A pattern of wildcards alone fits at the first position.
    if (m_bAllWild)
        return 0;
    if (m_bFold)
        return m_bPlain ? Find<true, true>(p, nPositions) : Find<true, false>(p, nPositions);
    return m_bPlain ? Find<false, true>(p, nPositions) : Find<false, false>(p, nPositions);
}

// Checks no bounds: p must have m_nCount readable bytes. With wildcards only the positions in
// m_fixed are compared.
template <bool bFold, bool bPlain>
bool CPatternMatcher::AgreesAt(const BYTE* p) const {
    if constexpr (bPlain && !bFold) {
        return std::memcmp(p, m_bytes.data(), m_nCount) == 0;
    } else if constexpr (bPlain) {
        for (size_t i = 0; i < m_nCount; ++i)
            if (FoldByte(p[i]) != m_bytes[i])
                return false;
        return true;
    } else {
        for (size_t i : m_fixed)
            if ((bFold ? FoldByte(p[i]) : p[i]) != m_bytes[i])
                return false;
        return true;
    }
}

template <bool bFold, bool bPlain>
size_t CPatternMatcher::Find(const BYTE* p, size_t nPositions) const {
    // Both pointers are indexed by the match position: with fixed bytes at 1 and 3, position 10
    // tests bytes 11 and 13.
    const BYTE* pFirst = p + m_nFirst;
    const BYTE* pLast = p + m_nLast;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i f0 = _mm_set1_epi8(char(m_first[0]));
    const __m128i f1 = _mm_set1_epi8(char(m_first[1]));
    const __m128i l0 = _mm_set1_epi8(char(m_last[0]));
    const __m128i l1 = _mm_set1_epi8(char(m_last[1]));
    // Bit j of the result is set when position k + j passes both tests.
    auto candidates = [&](size_t k) -> unsigned {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pFirst + k));
        __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLast + k));
        __m128i ea = _mm_cmpeq_epi8(a, f0);
        __m128i ez = _mm_cmpeq_epi8(z, l0);
        if constexpr (bFold) {
            ea = _mm_or_si128(ea, _mm_cmpeq_epi8(a, f1));
            ez = _mm_or_si128(ez, _mm_cmpeq_epi8(z, l1));
        }
        return unsigned(_mm_movemask_epi8(_mm_and_si128(ea, ez)));
    };
    for (; i + 32 <= nPositions; i += 32) {
        // The second sixteen positions take the high half, so bit order is position order.
        unsigned mask = candidates(i) | (candidates(i + 16) << 16);
        // Takes the lowest set bit first and then clears it, so the earliest match wins: mask 0x14
        // tries i + 2, then i + 4.
        for (; mask != 0; mask &= mask - 1) {
            const size_t k = i + size_t(__builtin_ctz(mask));
            if (AgreesAt<bFold, bPlain>(p + k))
                return k;
        }
    }
#endif
    // What the blocks of 32 left over, one position at a time.
    for (; i < nPositions; ++i) {
        // With 70 positions the blocks cover 0 to 63 and this loop 64 to 69; without SSE2 it
        // covers them all.
        const BYTE a = pFirst[i];
        const BYTE z = pLast[i];
        if ((a == m_first[0] || (bFold && a == m_first[1])) &&
            (z == m_last[0] || (bFold && z == m_last[1])) && AgreesAt<bFold, bPlain>(p + i))
            return i;
    }
    return kNone;
}
