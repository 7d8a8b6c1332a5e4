#include "search/byte_scan.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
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
        // A capital in the folded pattern also stands for its small letter in the file, which
        // differs from it in bit 5 alone: a file byte with that bit set is its candidate. So
        // one OR and one compare test a byte in either mode.
        for (auto [b, pMask, pWant] : {std::tuple{m_pattern.front(), &m_firstMask, &m_firstWant},
                                       std::tuple{m_pattern.back(), &m_lastMask, &m_lastWant}}) {
            *pMask = (m_bFold && b >= 'A' && b <= 'Z') ? BYTE(0x20) : BYTE(0);
            *pWant = BYTE(b | *pMask);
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

    bool CandidateAt(const BYTE* p) const {
        return BYTE(p[0] | m_firstMask) == m_firstWant &&
               BYTE(p[m_pattern.size() - 1] | m_lastMask) == m_lastWant;
    }

    template <bool bFold, bool bForward>
    size_t Find(const BYTE* p, size_t nPositions) const {
        size_t lo = 0;
        size_t hi = nPositions;
#if defined(__SSE2__)
        const BYTE* pLast = p + (m_pattern.size() - 1);
        const __m128i fMask = _mm_set1_epi8(char(m_firstMask));
        const __m128i fWant = _mm_set1_epi8(char(m_firstWant));
        const __m128i lMask = _mm_set1_epi8(char(m_lastMask));
        const __m128i lWant = _mm_set1_epi8(char(m_lastWant));
        auto candidates = [&](size_t i) -> unsigned {
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
            __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pLast + i));
            if constexpr (bFold) {
                a = _mm_or_si128(a, fMask);
                z = _mm_or_si128(z, lMask);
            }
            __m128i ea = _mm_cmpeq_epi8(a, fWant);
            __m128i ez = _mm_cmpeq_epi8(z, lWant);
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
                if (CandidateAt(p + i) && AgreesAt<bFold>(p + i))
                    return i;
        } else {
            for (size_t i = hi; i-- > lo;)
                if (CandidateAt(p + i) && AgreesAt<bFold>(p + i))
                    return i;
        }
        return kNone;
    }

    std::vector<BYTE> m_pattern;
    bool m_bFold;
    // A file byte b is a candidate for the first (last) pattern byte when b | mask == want.
    BYTE m_firstMask, m_firstWant;
    BYTE m_lastMask, m_lastWant;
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
