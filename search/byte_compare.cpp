/*
 * Compares two byte sources, each a file's bytes with its list of changed bytes laid on top, and
 * counts or finds the runs where they differ. Count, FindNext and FindPrevious fetch the same
 * range of both sources into two buffers, block by block, asking the poll callback before each
 * block. The span helpers then examine the buffers, mostly eight bytes at a time. Positions past
 * the shorter source's end count as different without being read. Buffers, callback and
 * interruption state belong to the comparer, so its calls must not overlap.
 */
#include "search/byte_compare.h"

// platform
#include "platform/afx/exception.h"

// std
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// host
#include <fcntl.h>
#include <unistd.h>

static_assert(std::endian::native == std::endian::little, "byte i of a word is bits 8i to 8i+7");

namespace {

constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr uint64_t kHigh = 0x8080808080808080ULL;
// Equal stretches are the common case: memcmp passes over them at memory speed, and only
// chunks that differ are looked at a word at a time.
constexpr long kChunk = 1024;

inline uint64_t Load(const BYTE* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The high bit of every byte of x that is not zero.
inline uint64_t NonZeroBytes(uint64_t x) {
    // Adding 0x7F to a byte's low seven bits sets its high bit unless they are all zero, and
    // cannot carry into the next byte, since 0x7F + 0x7F is 0xFE. Or-ing x back in catches 0x80,
    // whose low bits are zero.
    return (((x & kLow7) + kLow7) | x) & kHigh;
}

inline uint64_t DifferMask(const BYTE* a, const BYTE* b, bool bDiffer) {
    uint64_t d = NonZeroBytes(Load(a) ^ Load(b));
    // Inverting the marks alone would also set the lower seven bits of each byte, so the mask
    // keeps one mark per equal byte.
    return bDiffer ? d : ~d & kHigh;
}

// Adds the differing bytes of a[0, n) against b[0, n) and the runs that start among them;
// bPrev says whether the byte before differs, and is left saying it of the last one.
void CountSpan(const BYTE* a, const BYTE* b, long n, bool& bPrev, long& lBytes, long& lRuns) {
    long i = 0;
    while (i < n) {
        const long lEnd = std::min(i + kChunk, n);
        if (std::memcmp(a + i, b + i, size_t(lEnd - i)) == 0) {
            bPrev = false;
            i = lEnd;
            continue;
        }
        // Holds the previous byte's mark where d << 8 leaves a gap, in the lowest byte, so a run
        // that crosses words or calls is counted once.
        uint64_t carry = bPrev ? 0x80 : 0;
        for (; i + 8 <= lEnd; i += 8) {
            const uint64_t d = NonZeroBytes(Load(a + i) ^ Load(b + i));
            // If bytes 2, 3 and 5 differ, d << 8 marks 3, 4 and 6, which leaves 2 and 5 as starts:
            // three bytes, two runs.
            lBytes += std::popcount(d);
            // A run starts at a differing byte whose predecessor is equal.
            lRuns += std::popcount(d & ~((d << 8) | carry));
            carry = d >> 56;
        }
        bPrev = carry != 0;
        // Runs only in the last chunk, because the others are 1024 bytes, a multiple of eight.
        for (; i < lEnd; ++i) {
            const bool bDiff = a[i] != b[i];
            lBytes += bDiff;
            lRuns += bDiff && !bPrev;
            bPrev = bDiff;
        }
    }
}

// The first index in [0, n) whose bytes differ (bDiffer) or agree; -1 when none.
long FindFirst(const BYTE* a, const BYTE* b, long n, bool bDiffer) {
    long i = 0;
    if (bDiffer)
        while (i + kChunk <= n && std::memcmp(a + i, b + i, kChunk) == 0) i += kChunk;
    // A mark for byte k sits at bit 8k + 7, so dividing the bit number by 8 gives k: bit 31 is
    // byte 3.
    for (; i + 8 <= n; i += 8)
        if (uint64_t d = DifferMask(a + i, b + i, bDiffer))
            return i + std::countr_zero(d) / 8;
    for (; i < n; ++i)
        if ((a[i] != b[i]) == bDiffer)
            return i;
    return -1;
}

// The last such index.
long FindLast(const BYTE* a, const BYTE* b, long n, bool bDiffer) {
    long i = n;
    if (bDiffer)
        while (i >= kChunk && std::memcmp(a + i - kChunk, b + i - kChunk, kChunk) == 0) i -= kChunk;
    // Here i is the exclusive end of what is left, and the highest mark is wanted, hence the count
    // of leading zeros.
    for (; i >= 8; i -= 8)
        if (uint64_t d = DifferMask(a + i - 8, b + i - 8, bDiffer))
            return i - 8 + (63 - std::countl_zero(d)) / 8;
    for (; i > 0; --i)
        if ((a[i - 1] != b[i - 1]) == bDiffer)
            return i - 1;
    return -1;
}

BYTE* AllocateBlock(long lSize) {
    void* p = std::aligned_alloc(4096, size_t(lSize));
    if (p == nullptr)
        AfxThrowMemoryException();
    return static_cast<BYTE*>(p);
}

}  // namespace

std::shared_ptr<const CCompareSource> CCompareSource::Snapshot(const CByteFile& file) {
    std::vector<COMPARECHANGE> changes;
    changes.reserve(size_t(file.GetChangeCount()));
    file.ForEachChange(0, file.m_lLength, [&](long lOffset, BYTE byte) {
        changes.push_back({lOffset, byte});
    });
    // The duplicate lets the snapshot keep reading after the file object closes its own handle.
    // The changes are copied, but the file's bytes are fetched only when Read is called.
    const int nFd = ::fcntl(file.m_hFile, F_DUPFD_CLOEXEC, 0);
    if (nFd < 0)
        CFileException::ThrowOsError(errno);
    return std::make_shared<const CCompareSource>(nFd, file.m_lLength, std::move(changes));
}

CCompareSource::CCompareSource(int nFd, long lLength, std::vector<COMPARECHANGE> changes)
    : m_nFd(nFd), m_lLength(lLength), m_changes(std::move(changes)) {}

CCompareSource::~CCompareSource() {
    if (m_nFd >= 0)
        ::close(m_nFd);
}

void CCompareSource::Read(long lPos, BYTE* pDest, long nCount) const {
    long nDone = 0;
    while (nDone < nCount) {
        const ssize_t n = ::pread(m_nFd, pDest + nDone, size_t(nCount - nDone), lPos + nDone);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            CFileException::ThrowOsError(errno);
        // End of file ends the loop early, and the rest of the buffer is zeroed below so no stale
        // bytes are compared.
        if (n == 0)
            break;
        nDone += long(n);
    }
    if (nDone < nCount)
        std::memset(pDest + nDone, 0, size_t(nCount - nDone));
    // The binary search needs the changes in ascending order of offset. They go on after the disk
    // bytes, so a changed byte replaces the one read.
    auto it = std::lower_bound(m_changes.begin(), m_changes.end(), lPos,
                               [](const COMPARECHANGE& c, long o) { return c.lOffset < o; });
    for (; it != m_changes.end() && it->lOffset < lPos + nCount; ++it)
        pDest[it->lOffset - lPos] = it->byte;
}

CByteComparer::CByteComparer(const CCompareSource& a, const CCompareSource& b, long lBlockSize)
    : m_a(a),
      m_b(b),
      m_lBlockSize(lBlockSize),
      m_lCommon(std::min(a.Length(), b.Length())),
      m_lLength(std::max(a.Length(), b.Length())),
      m_pA(AllocateBlock(lBlockSize)),
      m_pB(nullptr) {
    try {
        m_pB = AllocateBlock(lBlockSize);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the first buffer has to be
        // freed here.
        std::free(m_pA);
        throw;
    }
}

CByteComparer::~CByteComparer() {
    std::free(m_pA);
    std::free(m_pB);
}

void CByteComparer::ReadBoth(long lPos, long n) {
    m_a.Read(lPos, m_pA, n);
    m_b.Read(lPos, m_pB, n);
}

bool CByteComparer::Poll(long lPos) {
    // With no callback a scan cannot be interrupted. The stop position is kept because the scans
    // return -1 both when stopped and when nothing is found.
    if (m_pfnPoll && m_pfnPoll(m_pContext, lPos)) {
        m_bInterrupted = true;
        m_lStopPos = lPos;
        return true;
    }
    return false;
}

BOOL CByteComparer::Count(long lFrom, long lTo, COMPARECOUNT& rCount, SCANPOLLPROC pfnPoll,
                          void* pContext) {
    m_pfnPoll = pfnPoll;
    m_pContext = pContext;
    m_bInterrupted = false;
    rCount = COMPARECOUNT{};
    lFrom = std::max(lFrom, 0L);
    lTo = std::min(lTo, m_lLength);
    if (lFrom >= lTo)
        return TRUE;

    // A run already under way before lFrom is counted as starting at lFrom; bFirst and bLast tell
    // the caller whether the range's edges lie in a run.
    bool bPrev = false;
    const long lEnd = std::min(lTo, m_lCommon);
    for (long lPos = lFrom; lPos < lEnd;) {
        // Blocks keep to multiples of the block size, so that the reads stay aligned.
        const long lBlockEnd = std::min((lPos / m_lBlockSize + 1) * m_lBlockSize, lEnd);
        if (Poll(lPos))
            return FALSE;
        ReadBoth(lPos, lBlockEnd - lPos);
        if (lPos == lFrom)
            rCount.bFirst = m_pA[0] != m_pB[0];
        CountSpan(m_pA, m_pB, lBlockEnd - lPos, bPrev, rCount.lBytes, rCount.lRuns);
        lPos = lBlockEnd;
    }
    // With lengths 100 and 130 and the range 90 to 120, the 20 bytes from 100 on are added, as a
    // new run only if byte 99 is equal.
    const long lBeyond = std::max(lFrom, m_lCommon);
    if (lTo > lBeyond) {
        rCount.lBytes += lTo - lBeyond;
        rCount.lRuns += bPrev ? 0 : 1;
        // The range has no common part, so the loop above never set bFirst.
        if (lBeyond == lFrom)
            rCount.bFirst = true;
        bPrev = true;
    }
    rCount.bLast = bPrev;
    return TRUE;
}

long CByteComparer::ScanForward(long lFrom, bool bDiffer) {
    lFrom = std::max(lFrom, 0L);
    for (long lPos = lFrom; lPos < m_lCommon;) {
        // With blocks of 4096 and a start at 5000, the first read is 3192 bytes, up to 8192.
        const long lBlockEnd = std::min((lPos / m_lBlockSize + 1) * m_lBlockSize, m_lCommon);
        if (Poll(lPos))
            return -1;
        ReadBoth(lPos, lBlockEnd - lPos);
        const long i = FindFirst(m_pA, m_pB, lBlockEnd - lPos, bDiffer);
        if (i >= 0)
            return lPos + i;
        lPos = lBlockEnd;
    }
    // The tail holds no equal bytes, so it can only answer a search for a difference, with its
    // first position.
    const long lBeyond = std::max(lFrom, m_lCommon);
    return bDiffer && lBeyond < m_lLength ? lBeyond : -1;
}

long CByteComparer::ScanBackward(long lTo, bool bDiffer) {
    lTo = std::min(lTo, m_lLength);
    if (lTo > m_lCommon) {
        if (bDiffer)
            return lTo - 1;
        lTo = m_lCommon;
    }
    for (long lEnd = lTo; lEnd > 0;) {
        // lEnd is exclusive, hence the - 1: with blocks of 4096, an end of 8192 gives a start of
        // 4096, not an empty block.
        const long lStart = (lEnd - 1) / m_lBlockSize * m_lBlockSize;
        if (Poll(lEnd - 1))
            return -1;
        ReadBoth(lStart, lEnd - lStart);
        const long i = FindLast(m_pA, m_pB, lEnd - lStart, bDiffer);
        if (i >= 0)
            return lStart + i;
        lEnd = lStart;
    }
    return -1;
}

SCANRESULT CByteComparer::FindNext(long lFrom, SCANPOLLPROC pfnPoll, void* pContext) {
    m_pfnPoll = pfnPoll;
    m_pContext = pContext;
    m_bInterrupted = false;
    // Past the run lFrom may lie in, then to the next byte that differs.
    long lRunStart = -1;
    if (lFrom < 0) {
        lRunStart = ScanForward(0, true);
    } else {
        // If lFrom is on an equal byte this returns lFrom itself. A result of -1 means the run
        // reaches the end or the scan was stopped, and the second scan is skipped.
        const long lEqual = ScanForward(lFrom, false);
        if (lEqual >= 0)
            lRunStart = ScanForward(lEqual, true);
    }
    if (m_bInterrupted)
        return {kScanInterrupted, m_lStopPos};
    if (lRunStart < 0)
        return {kScanNotFound, -1};
    return {kScanFound, lRunStart};
}

SCANRESULT CByteComparer::FindPrevious(long lFrom, SCANPOLLPROC pfnPoll, void* pContext) {
    m_pfnPoll = pfnPoll;
    m_pContext = pContext;
    m_bInterrupted = false;
    // The last byte that differs before lFrom, then back to the start of its run.
    long lRunStart = -1;
    const long lDiffer = ScanBackward(lFrom, true);
    // The run starts just after the last equal byte before it; if there is none, -1 + 1 gives
    // offset 0.
    if (lDiffer >= 0)
        lRunStart = ScanBackward(lDiffer, false) + 1;
    // Must come before the result is used, since a stopped second scan also yields 0.
    if (m_bInterrupted)
        return {kScanInterrupted, m_lStopPos};
    if (lRunStart < 0)
        return {kScanNotFound, -1};
    return {kScanFound, lRunStart};
}
