/*
 * Walks a range block by block, reading into one buffer and appending match offsets in ascending
 * order. Step advances m_lNext, which Done and Progress read, and a later Step resumes there. When
 * no match can fit, no buffer is made and the scan is done from the start.
 */
#include "search/find_all_scan.h"

// platform
#include "platform/afx/exception.h"

// With lTo 21 and a 2-byte pattern m_lFitEnd is 20, so 19 is the last start tried.
CFindAllScan::CFindAllScan(CByteFile& file, const BYTEPATTERN& pattern, BOOL bMatchCase, long lFrom,
                           long lTo, CMatchList& list)
    : m_file(file),
      m_matcher(pattern, bMatchCase),
      m_list(list),
      m_lFrom(lFrom),
      m_lTo(lTo),
      m_lNext(lFrom),
      m_lFitEnd(pattern.nCount > 0 ? lTo - pattern.nCount + 1 : lFrom) {
    m_list.Reset(pattern.nCount);
    if (m_lFitEnd <= m_lFrom)
        return;
    // Page-aligned: reads into a buffer off a page boundary run at half speed.
    const size_t nSize = (size_t(kBlock + pattern.nCount) + 4095) & ~size_t(4095);
    m_pBuffer.reset(static_cast<BYTE*>(std::aligned_alloc(4096, nSize)));
    if (!m_pBuffer)
        AfxThrowMemoryException();
}

BOOL CFindAllScan::Step(long lBudget) {
    const long n = long(m_matcher.Count());
    for (long lDone = 0; !Done() && lDone < lBudget;) {
        const long a = m_lNext;
        const long b = std::min(a + kBlock, m_lFitEnd);
        // The n - 1 extra bytes let a match start at the block's last position and end beyond it.
        m_file.ReadSpan(a, b - a + n - 1, m_pBuffer.get());
        const BYTE* p = m_pBuffer.get();
        long i = 0;
        long lNext = b;
        while (i < b - a) {
            const size_t k = m_matcher.FindFirst(p + i, size_t(b - a - i));
            if (k == CPatternMatcher::kNone)
                break;
            m_list.Append(a + i + long(k));
            i += long(k) + n;
            // A match that runs past the block moves the next block's start past it.
            lNext = std::max(b, a + i);
        }
        m_lNext = lNext;
        lDone += b - a;
    }
    // m_lNext may have ended short of m_lTo; this makes Progress equal Total.
    if (Done())
        m_lNext = m_lTo;
    return Done();
}
