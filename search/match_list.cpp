/*
 * Packs ascending offsets into a byte stream and finds them again. Append puts the first offset of
 * each group in the directory and sends the other distances through Put into the blocks. Lookups
 * start at a directory entry and add distances up from there, so appends must come in ascending
 * order after a Reset.
 */
#include "search/match_list.h"

// platform
#include "platform/afx/exception.h"

// std
#include <new>

void CMatchList::Reset(int nLength) {
    m_nLength = nLength;
    m_nCount = 0;
    m_lLast = 0;
    m_nBytes = 0;
    m_directory.clear();
    m_directory.shrink_to_fit();
    m_blocks.clear();
    m_blocks.shrink_to_fit();
}

// Opens a block only when the present ones are full; bytes that Append rolled back are simply
// overwritten.
void CMatchList::Put(BYTE b) {
    if (m_nBytes == m_blocks.size() * kBlockBytes)
        m_blocks.emplace_back(new BYTE[kBlockBytes]);
    m_blocks[m_nBytes / kBlockBytes][m_nBytes % kBlockBytes] = b;
    ++m_nBytes;
}

void CMatchList::Append(long lOffset) {
    try {
        if (m_nCount % kGroup == 0) {
            m_directory.push_back({lOffset, m_nBytes});
        } else {
            // A failure part-way leaves bytes no one reads: the count has not moved.
            const uint64_t nMark = m_nBytes;
            try {
                // The low seven bits go first, with the high bit set while more follow: 300
                // becomes 0xAC, 0x02 and reads back as 44 + 2 * 128.
                unsigned long lValue = (unsigned long)(lOffset - m_lLast);
                while (lValue >= 0x80) {
                    Put(BYTE(lValue | 0x80));
                    lValue >>= 7;
                }
                Put(BYTE(lValue));
            } catch (...) {
                m_nBytes = nMark;
                throw;
            }
        }
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    m_lLast = lOffset;
    ++m_nCount;
}

// The walk stops at its first match; an index at or past the count leaves -1.
long CMatchList::GetAt(long nIndex) const {
    long lFound = -1;
    ForEachFrom(nIndex, [&](long lOffset) {
        lFound = lOffset;
        return false;
    });
    return lFound;
}

long CMatchList::LowerBound(long lOffset) const {
    // The last group that begins at or before lOffset holds the answer, or it is the next
    // group's first match.
    auto it = std::upper_bound(m_directory.begin(), m_directory.end(), lOffset,
                               [](long l, const Entry& e) { return l < e.lOffset; });
    // Here the list is empty or its first match already lies after lOffset.
    if (it == m_directory.begin())
        return 0;
    long nIndex = long(it - m_directory.begin() - 1) * kGroup;
    // Stays at the count when the walk meets no match at or after lOffset.
    long nFound = m_nCount;
    ForEachFrom(nIndex, [&](long lAt) {
        if (lAt >= lOffset) {
            nFound = nIndex;
            return false;
        }
        ++nIndex;
        return true;
    });
    return nFound;
}

size_t CMatchList::MemoryBytes() const {
    return m_directory.capacity() * sizeof(Entry) + m_blocks.capacity() * sizeof(m_blocks[0]) +
           m_blocks.size() * kBlockBytes;
}
