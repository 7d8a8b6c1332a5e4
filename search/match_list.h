#pragma once
// CMatchList: the offsets of the matches of one find-all, ascending and not overlapping, kept
// compact so that any number of them fits: every kGroup-th offset in a directory, the others as
// the distance from the one before in seven-bit groups (one byte for a distance under 128,
// never more than ten), in blocks of kBlockBytes. A match costs at most about eleven bytes,
// usually one to three. Looking one up by its number or by an offset reads one group.

// platform
#include "platform/kernel/win_types.h"

// std
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CMatchList {
public:
    static constexpr long kGroup = 64;
    static constexpr size_t kBlockBytes = 256 * 1024;

    CMatchList() = default;
    CMatchList(const CMatchList&) = delete;
    CMatchList& operator=(const CMatchList&) = delete;

    // Empties the list for matches of nLength bytes.
    void Reset(int nLength);
    // A match after every one appended before. Raises CMemoryException when memory runs out;
    // the list then holds the matches before this one.
    void Append(long lOffset);

    long GetCount() const { return m_nCount; }
    int GetLength() const { return m_nLength; }
    // The offset of match nIndex (0 <= nIndex < GetCount()).
    long GetAt(long nIndex) const;
    // The number of the first match at or after lOffset; GetCount() when there is none.
    long LowerBound(long lOffset) const;
    // Calls f(offset) for the matches from nIndex on, in order, while it returns true.
    template <class F>
    void ForEachFrom(long nIndex, F&& f) const;

    // The memory the list holds.
    size_t MemoryBytes() const;

private:
    struct Entry {
        long lOffset;    // the group's first match
        uint64_t nByte;  // where the group's distances begin in the blocks
    };

    BYTE ByteAt(uint64_t n) const { return m_blocks[n / kBlockBytes][n % kBlockBytes]; }
    void Put(BYTE b);
    // Decodes one distance at *pnByte and moves past it.
    long Distance(uint64_t* pnByte) const {
        unsigned long lValue = 0;
        for (int nShift = 0;; nShift += 7) {
            const BYTE b = ByteAt((*pnByte)++);
            lValue |= (unsigned long)(b & 0x7F) << nShift;
            if (!(b & 0x80))
                return long(lValue);
        }
    }

    int m_nLength = 0;
    long m_nCount = 0;
    long m_lLast = 0;
    uint64_t m_nBytes = 0;  // distance bytes written
    std::vector<Entry> m_directory;
    std::vector<std::unique_ptr<BYTE[]>> m_blocks;
};

template <class F>
void CMatchList::ForEachFrom(long nIndex, F&& f) const {
    if (nIndex < 0)
        nIndex = 0;
    while (nIndex < m_nCount) {
        const Entry& e = m_directory[size_t(nIndex / kGroup)];
        uint64_t n = e.nByte;
        long lOffset = e.lOffset;
        const long nGroupEnd = std::min(m_nCount, (nIndex / kGroup + 1) * kGroup);
        for (long k = nIndex / kGroup * kGroup; k < nGroupEnd; ++k) {
            if (k > nIndex / kGroup * kGroup)
                lOffset += Distance(&n);
            if (k >= nIndex && !f(lOffset))
                return;
        }
        nIndex = nGroupEnd;
    }
}
