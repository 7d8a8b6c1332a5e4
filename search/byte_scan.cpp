#include "search/byte_scan.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Positions examined per block: small enough that a block read stays in the cache it is
// compared from, large enough that the read's system call costs nothing.
constexpr long kBlock = 256 * 1024;
constexpr long kPollStep = 256;
constexpr size_t kNone = size_t(-1);

// The pattern, folded when case is ignored, and the two bytes that pick out candidates: a
// position is looked at closely only when its first and its last byte can agree.
class Matcher {
public:
    Matcher(const BYTE* pPattern, int nCount, BOOL bMatchCase)
        : m_pattern(pPattern, pPattern + nCount), m_bFold(!bMatchCase) {
        if (m_bFold)
            for (BYTE& b : m_pattern) b = FoldByte(b);
        m_first[0] = m_first[1] = m_pattern.front();
        m_last[0] = m_last[1] = m_pattern.back();
        // A capital in the folded pattern also stands for its small letter in the file.
        if (m_bFold) {
            for (BYTE* p : {m_first, m_last})
                if (p[0] >= 'A' && p[0] <= 'Z')
                    p[1] = BYTE(p[0] + 32);
        }
    }

    size_t Count() const { return m_pattern.size(); }

    // The first (or last) i below nPositions where the pattern agrees with p + i; p holds
    // nPositions + Count() - 1 bytes.
    size_t FindFirst(const BYTE* p, size_t nPositions) const {
        return m_bFold ? Find<true, true>(p, nPositions) : Find<false, true>(p, nPositions);
    }
    size_t FindLast(const BYTE* p, size_t nPositions) const {
        return m_bFold ? Find<true, false>(p, nPositions) : Find<false, false>(p, nPositions);
    }

private:
    template <bool bFold>
    bool AgreesAt(const BYTE* p) const {
        const size_t n = m_pattern.size();
        if constexpr (!bFold) {
            return std::memcmp(p, m_pattern.data(), n) == 0;
        } else {
            for (size_t i = 0; i < n; ++i)
                if (FoldByte(p[i]) != m_pattern[i])
                    return false;
            return true;
        }
    }

    template <bool bFold>
    bool CandidateAt(const BYTE* p) const {
        const BYTE a = p[0];
        const BYTE z = p[m_pattern.size() - 1];
        return (a == m_first[0] || (bFold && a == m_first[1])) &&
               (z == m_last[0] || (bFold && z == m_last[1]));
    }

    template <bool bFold, bool bForward>
    size_t Find(const BYTE* p, size_t nPositions) const {
        size_t lo = 0;
        size_t hi = nPositions;
#if defined(__SSE2__)
        const BYTE* pLast = p + (m_pattern.size() - 1);
        const __m128i f0 = _mm_set1_epi8(char(m_first[0]));
        const __m128i f1 = _mm_set1_epi8(char(m_first[1]));
        const __m128i l0 = _mm_set1_epi8(char(m_last[0]));
        const __m128i l1 = _mm_set1_epi8(char(m_last[1]));
        auto candidates = [&](size_t i) -> unsigned {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLast + i));
            __m128i ea = _mm_cmpeq_epi8(a, f0);
            __m128i ez = _mm_cmpeq_epi8(z, l0);
            if constexpr (bFold) {
                ea = _mm_or_si128(ea, _mm_cmpeq_epi8(a, f1));
                ez = _mm_or_si128(ez, _mm_cmpeq_epi8(z, l1));
            }
            return unsigned(_mm_movemask_epi8(_mm_and_si128(ea, ez)));
        };
        if constexpr (bForward) {
            for (; lo + 32 <= hi; lo += 32) {
                unsigned mask = candidates(lo) | (candidates(lo + 16) << 16);
                for (; mask != 0; mask &= mask - 1) {
                    size_t i = lo + size_t(__builtin_ctz(mask));
                    if (AgreesAt<bFold>(p + i))
                        return i;
                }
            }
        } else {
            for (; hi >= lo + 32; hi -= 32) {
                unsigned mask = candidates(hi - 32) | (candidates(hi - 16) << 16);
                for (; mask != 0; mask &= ~(1u << (31 - __builtin_clz(mask)))) {
                    size_t i = hi - 32 + size_t(31 - __builtin_clz(mask));
                    if (AgreesAt<bFold>(p + i))
                        return i;
                }
            }
        }
#endif
        // What the blocks of 32 left over, one position at a time.
        if constexpr (bForward) {
            for (size_t i = lo; i < hi; ++i)
                if (CandidateAt<bFold>(p + i) && AgreesAt<bFold>(p + i))
                    return i;
        } else {
            for (size_t i = hi; i-- > lo;)
                if (CandidateAt<bFold>(p + i) && AgreesAt<bFold>(p + i))
                    return i;
        }
        return kNone;
    }

    std::vector<BYTE> m_pattern;
    bool m_bFold;
    BYTE m_first[2];
    BYTE m_last[2];
};

struct FreeDeleter {
    void operator()(BYTE* p) const { std::free(p); }
};

// Reads spans of the file, pending changes applied, into one page-aligned buffer.
class SpanReader {
public:
    SpanReader(CByteFile& file, long nMaxSpan) : m_file(file) {
        // Page-aligned: reads into a buffer off a page boundary run at half speed.
        size_t nSize = (size_t(nMaxSpan) + 4095) & ~size_t(4095);
        m_pBuffer.reset(static_cast<BYTE*>(std::aligned_alloc(4096, nSize)));
        if (!m_pBuffer)
            AfxThrowMemoryException();
    }

    // The bytes from lFrom up to lTo.
    const BYTE* Read(long lFrom, long lTo) {
        m_file.ReadSpan(lFrom, lTo - lFrom, m_pBuffer.get());
        return m_pBuffer.get();
    }

private:
    CByteFile& m_file;
    std::unique_ptr<BYTE, FreeDeleter> m_pBuffer;
};

SCANRESULT ScanForward(SpanReader& reader, const Matcher& matcher, long lLength, long lStart,
                       SCANPOLLPROC pfnPoll, void* pContext) {
    const long n = long(matcher.Count());
    const long lLastFit = lLength - n;  // the last position where a match fits in the file
    for (long a = lStart;;) {
        const long b = std::min((a / kBlock + 1) * kBlock, lLength);
        const long lFitEnd = std::min(b, lLastFit + 1);
        long lFound = -1;
        if (lFitEnd > a) {
            const BYTE* p = reader.Read(a, lFitEnd + n - 1);
            size_t i = matcher.FindFirst(p, size_t(lFitEnd - a));
            if (i != kNone)
                lFound = a + long(i);
        }
        // The polls the positions before the match (or the whole block) would have made.
        const long lPollEnd = lFound >= 0 ? lFound : b;
        for (long q = (a + kPollStep - 1) & ~(kPollStep - 1); q < lPollEnd; q += kPollStep)
            if (pfnPoll && pfnPoll(pContext, q))
                return {kScanInterrupted, q};
        if (lFound >= 0)
            return {kScanFound, lFound};
        if (b >= lLength)
            return {kScanNotFound, -1};
        a = b;
    }
}

SCANRESULT ScanBackward(SpanReader& reader, const Matcher& matcher, long lLength, long lStart,
                        SCANPOLLPROC pfnPoll, void* pContext) {
    const long n = long(matcher.Count());
    const long lLastFit = lLength - n;
    for (long b = lStart + 1;;) {  // the block is [a, b), examined from b - 1 down
        const long a = ((b - 1) / kBlock) * kBlock;
        const long lFitEnd = std::min(b, lLastFit + 1);
        long lFound = -1;
        if (lFitEnd > a) {
            const BYTE* p = reader.Read(a, lFitEnd + n - 1);
            size_t i = matcher.FindLast(p, size_t(lFitEnd - a));
            if (i != kNone)
                lFound = a + long(i);
        }
        const long lPollEnd = lFound >= 0 ? lFound + 1 : a;
        for (long q = (b - 1) & ~(kPollStep - 1); q >= lPollEnd; q -= kPollStep)
            if (pfnPoll && pfnPoll(pContext, q))
                return {kScanInterrupted, q};
        if (lFound >= 0)
            return {kScanFound, lFound};
        if (a == 0)
            return {kScanNotFound, -1};
        b = a;
    }
}

}  // namespace

SCANRESULT ScanBytes(CByteFile& file, const BYTE* pPattern, int nCount, BOOL bForward,
                     BOOL bMatchCase, long lStart, SCANPOLLPROC pfnPoll, void* pContext) {
    const long lLength = file.m_lLength;
    if (nCount < 1 || lStart < 0 || lStart >= lLength)
        return {kScanNotFound, -1};
    Matcher matcher(pPattern, nCount, bMatchCase);
    SpanReader reader(file, kBlock + nCount);
    return bForward ? ScanForward(reader, matcher, lLength, lStart, pfnPoll, pContext)
                    : ScanBackward(reader, matcher, lLength, lStart, pfnPoll, pContext);
}
