#include "platform/afx/map_ptr_to_word.h"

// platform
#include "platform/afx/exception.h"

// std
#include <algorithm>
#include <cstdlib>
#include <cstring>

// A leaf is one block: this header, then the keys' low halves, then the values.
struct CMapPtrToWord::Leaf {
    long lHigh;  // every key of the leaf with its low 32 bits cleared
    uint32_t nCount;
    uint32_t nCapacity;

    uint32_t* Lows() { return reinterpret_cast<uint32_t*>(this + 1); }
    WORD* Values() { return reinterpret_cast<WORD*>(Lows() + nCapacity); }
    long KeyAt(uint32_t j) { return lHigh | long(Lows()[j]); }
    // The first entry whose low half is lo or more.
    uint32_t LowerBound(uint32_t lo) {
        const uint32_t* p = Lows();
        return uint32_t(std::lower_bound(p, p + nCount, lo) - p);
    }
    static size_t BytesFor(uint32_t nCapacity) {
        return sizeof(Leaf) + size_t(nCapacity) * (sizeof(uint32_t) + sizeof(WORD));
    }
};

namespace {

constexpr long kHighMask = ~long(0xFFFFFFFFL);

long HighOf(long key) {
    return key & kHighMask;
}
uint32_t LowOf(long key) {
    return uint32_t(uint64_t(key));
}

// Room for n entries and a quarter more, in steps of eight, within a leaf's limit.
uint32_t CapacityFor(uint32_t n) {
    uint32_t nCapacity = (n + n / 4 + 8) & ~7u;
    return std::min(nCapacity, CMapPtrToWord::kLeafMax);
}

// Positions are leaf index and entry index, plus one so that no position is null.
constexpr int kEntryBits = 10;
static_assert((1u << kEntryBits) >= CMapPtrToWord::kLeafMax);

POSITION ToPosition(size_t i, uint32_t j) {
    return reinterpret_cast<POSITION>(uintptr_t((i << kEntryBits) | j) + 1);
}

}  // namespace

CMapPtrToWord::CMapPtrToWord(int nBlockSize)
    : m_nFirstCapacity(CapacityFor(uint32_t(std::clamp(nBlockSize, 1, int(kLeafMax))))) {}

CMapPtrToWord::~CMapPtrToWord() {
    RemoveAll();
}

size_t CMapPtrToWord::leavesUpTo(long key) const {
    const DirEntry* p = std::upper_bound(m_pDir, m_pDir + m_nLeaves, key,
                                         [](long k, const DirEntry& e) { return k < e.lFirst; });
    return size_t(p - m_pDir);
}

BOOL CMapPtrToWord::Lookup(long key, WORD& rValue) const {
    const size_t n = leavesUpTo(key);
    if (n == 0)
        return FALSE;
    Leaf* pLeaf = m_pDir[n - 1].pLeaf;
    if (pLeaf->lHigh != HighOf(key))
        return FALSE;
    const uint32_t j = pLeaf->LowerBound(LowOf(key));
    if (j == pLeaf->nCount || pLeaf->Lows()[j] != LowOf(key))
        return FALSE;
    rValue = pLeaf->Values()[j];
    return TRUE;
}

CMapPtrToWord::Leaf* CMapPtrToWord::newLeaf(long lHigh, uint32_t nCapacity) {
    auto* pLeaf = static_cast<Leaf*>(std::malloc(Leaf::BytesFor(nCapacity)));
    if (pLeaf == nullptr)
        AfxThrowMemoryException();
    pLeaf->lHigh = lHigh;
    pLeaf->nCount = 0;
    pLeaf->nCapacity = nCapacity;
    m_nLeafBytes += Leaf::BytesFor(nCapacity);
    return pLeaf;
}

bool CMapPtrToWord::resizeLeaf(size_t i, uint32_t nCapacity, bool bMayFail) {
    Leaf* pOld = m_pDir[i].pLeaf;
    auto* pNew = static_cast<Leaf*>(std::malloc(Leaf::BytesFor(nCapacity)));
    if (pNew == nullptr) {
        if (bMayFail)
            return false;
        AfxThrowMemoryException();
    }
    pNew->lHigh = pOld->lHigh;
    pNew->nCount = pOld->nCount;
    pNew->nCapacity = nCapacity;
    std::memcpy(pNew->Lows(), pOld->Lows(), pOld->nCount * sizeof(uint32_t));
    std::memcpy(pNew->Values(), pOld->Values(), pOld->nCount * sizeof(WORD));
    m_nLeafBytes += Leaf::BytesFor(nCapacity);
    m_nLeafBytes -= Leaf::BytesFor(pOld->nCapacity);
    std::free(pOld);
    m_pDir[i].pLeaf = pNew;
    return true;
}

void CMapPtrToWord::insertLeaf(size_t i, Leaf* pLeaf, long lFirst) {
    if (m_nLeaves == m_nDirCapacity) {
        const size_t nCapacity = m_nDirCapacity ? m_nDirCapacity * 2 : 4;
        auto* pDir = static_cast<DirEntry*>(std::realloc(m_pDir, nCapacity * sizeof(DirEntry)));
        if (pDir == nullptr)
            AfxThrowMemoryException();
        m_pDir = pDir;
        m_nDirCapacity = nCapacity;
    }
    std::memmove(m_pDir + i + 1, m_pDir + i, (m_nLeaves - i) * sizeof(DirEntry));
    m_pDir[i] = {lFirst, pLeaf};
    ++m_nLeaves;
}

void CMapPtrToWord::removeLeaf(size_t i) {
    m_nLeafBytes -= Leaf::BytesFor(m_pDir[i].pLeaf->nCapacity);
    std::free(m_pDir[i].pLeaf);
    std::memmove(m_pDir + i, m_pDir + i + 1, (m_nLeaves - i - 1) * sizeof(DirEntry));
    --m_nLeaves;
}

WORD& CMapPtrToWord::operator[](long key) {
    const long lHigh = HighOf(key);
    const uint32_t lo = LowOf(key);
    const size_t n = leavesUpTo(key);
    // The leaf that holds key or would: the last one starting at or before it, or the next
    // one when only that shares its high half.
    size_t i = n == 0 ? 0 : n - 1;
    if (m_nLeaves != 0 && m_pDir[i].pLeaf->lHigh != lHigh && n != 0 && n < m_nLeaves &&
        m_pDir[n].pLeaf->lHigh == lHigh)
        i = n;
    if (m_nLeaves == 0 || m_pDir[i].pLeaf->lHigh != lHigh) {
        // A leaf of its own, before the others or after the one that starts below it.
        const size_t at = (m_nLeaves == 0 || n == 0) ? 0 : n;
        Leaf* pLeaf = newLeaf(lHigh, m_nLeaves == 0 ? m_nFirstCapacity : CapacityFor(1));
        try {
            insertLeaf(at, pLeaf, key);
        } catch (...) {
            m_nLeafBytes -= Leaf::BytesFor(pLeaf->nCapacity);
            std::free(pLeaf);
            throw;
        }
        return insertAt(at, 0, key);
    }
    Leaf* pLeaf = m_pDir[i].pLeaf;
    const uint32_t j = pLeaf->LowerBound(lo);
    if (j < pLeaf->nCount && pLeaf->Lows()[j] == lo)
        return pLeaf->Values()[j];
    return insertAt(i, j, key);
}

WORD& CMapPtrToWord::insertAt(size_t i, uint32_t j, long key) {
    Leaf* pLeaf = m_pDir[i].pLeaf;
    if (pLeaf->nCount == pLeaf->nCapacity) {
        if (pLeaf->nCapacity < kLeafMax) {
            resizeLeaf(i, CapacityFor(pLeaf->nCapacity), false);
        } else {
            // Entries that arrive in order (a paste, a typed run) start a leaf of their own
            // beside a full one; others split it in halves.
            const uint32_t nCount = pLeaf->nCount;
            // A neighbour with room takes an entry that falls at this leaf's edge, so that
            // a run made backwards does not leave a leaf for every entry.
            if (j == nCount && i + 1 < m_nLeaves && m_pDir[i + 1].pLeaf->lHigh == pLeaf->lHigh &&
                m_pDir[i + 1].pLeaf->nCount < kLeafMax)
                return insertAt(i + 1, 0, key);
            if (j == 0 && i > 0 && m_pDir[i - 1].pLeaf->lHigh == pLeaf->lHigh &&
                m_pDir[i - 1].pLeaf->nCount < kLeafMax)
                return insertAt(i - 1, m_pDir[i - 1].pLeaf->nCount, key);
            if (j == 0 || j == nCount) {
                const size_t at = j == 0 ? i : i + 1;
                Leaf* pNew = newLeaf(pLeaf->lHigh, CapacityFor(1));
                try {
                    insertLeaf(at, pNew, key);
                } catch (...) {
                    m_nLeafBytes -= Leaf::BytesFor(pNew->nCapacity);
                    std::free(pNew);
                    throw;
                }
                return insertAt(at, 0, key);
            }
            const uint32_t nKeep = nCount / 2;
            Leaf* pRight = newLeaf(pLeaf->lHigh, CapacityFor(nCount - nKeep));
            pRight->nCount = nCount - nKeep;
            std::memcpy(pRight->Lows(), pLeaf->Lows() + nKeep, pRight->nCount * sizeof(uint32_t));
            std::memcpy(pRight->Values(), pLeaf->Values() + nKeep, pRight->nCount * sizeof(WORD));
            try {
                insertLeaf(i + 1, pRight, pLeaf->KeyAt(nKeep));
            } catch (...) {
                m_nLeafBytes -= Leaf::BytesFor(pRight->nCapacity);
                std::free(pRight);
                throw;
            }
            pLeaf->nCount = nKeep;
            // What stays behind needs less room; should a smaller block not be had, the
            // larger one serves.
            resizeLeaf(i, CapacityFor(nKeep + 1), true);
            if (j > nKeep)
                return insertAt(i + 1, j - nKeep, key);
            return insertAt(i, j, key);
        }
        pLeaf = m_pDir[i].pLeaf;
    }
    uint32_t* pLows = pLeaf->Lows();
    WORD* pValues = pLeaf->Values();
    std::memmove(pLows + j + 1, pLows + j, (pLeaf->nCount - j) * sizeof(uint32_t));
    std::memmove(pValues + j + 1, pValues + j, (pLeaf->nCount - j) * sizeof(WORD));
    pLows[j] = LowOf(key);
    pValues[j] = 0;
    ++pLeaf->nCount;
    if (j == 0)
        m_pDir[i].lFirst = key;
    ++m_nCount;
    return pValues[j];
}

BOOL CMapPtrToWord::RemoveKey(long key) {
    const size_t n = leavesUpTo(key);
    if (n == 0)
        return FALSE;
    const size_t i = n - 1;
    Leaf* pLeaf = m_pDir[i].pLeaf;
    if (pLeaf->lHigh != HighOf(key))
        return FALSE;
    const uint32_t j = pLeaf->LowerBound(LowOf(key));
    if (j == pLeaf->nCount || pLeaf->Lows()[j] != LowOf(key))
        return FALSE;
    --m_nCount;
    if (--pLeaf->nCount == 0) {
        removeLeaf(i);
        return TRUE;
    }
    uint32_t* pLows = pLeaf->Lows();
    WORD* pValues = pLeaf->Values();
    std::memmove(pLows + j, pLows + j + 1, (pLeaf->nCount - j) * sizeof(uint32_t));
    std::memmove(pValues + j, pValues + j + 1, (pLeaf->nCount - j) * sizeof(WORD));
    if (j == 0)
        m_pDir[i].lFirst = pLeaf->KeyAt(0);
    // A leaf that lost most of its entries gives its room back.
    if (pLeaf->nCount * 2 < pLeaf->nCapacity && pLeaf->nCapacity > 16)
        resizeLeaf(i, CapacityFor(pLeaf->nCount), true);
    return TRUE;
}

void CMapPtrToWord::RemoveAll() {
    for (size_t i = 0; i < m_nLeaves; ++i) std::free(m_pDir[i].pLeaf);
    std::free(m_pDir);
    m_pDir = nullptr;
    m_nLeaves = 0;
    m_nDirCapacity = 0;
    m_nLeafBytes = 0;
    m_nCount = 0;
}

POSITION CMapPtrToWord::GetStartPosition() const {
    return m_nLeaves == 0 ? NULL : ToPosition(0, 0);
}

void CMapPtrToWord::GetNextAssoc(POSITION& rPos, long& rKey, WORD& rValue) const {
    const uintptr_t v = reinterpret_cast<uintptr_t>(rPos) - 1;
    size_t i = size_t(v >> kEntryBits);
    uint32_t j = uint32_t(v & ((1u << kEntryBits) - 1));
    Leaf* pLeaf = m_pDir[i].pLeaf;
    rKey = pLeaf->KeyAt(j);
    rValue = pLeaf->Values()[j];
    if (++j == pLeaf->nCount) {
        ++i;
        j = 0;
    }
    rPos = i < m_nLeaves ? ToPosition(i, j) : NULL;
}

POSITION CMapPtrToWord::GetPositionFrom(long key) const {
    const size_t n = leavesUpTo(key);
    if (n == 0)
        return m_nLeaves == 0 ? NULL : ToPosition(0, 0);
    Leaf* pLeaf = m_pDir[n - 1].pLeaf;
    // Every key of the leaf is below key when its high half is.
    const uint32_t j = pLeaf->lHigh == HighOf(key) ? pLeaf->LowerBound(LowOf(key)) : pLeaf->nCount;
    if (j < pLeaf->nCount)
        return ToPosition(n - 1, j);
    return n < m_nLeaves ? ToPosition(n, 0) : NULL;
}

BOOL CMapPtrToWord::GetLastBefore(long key, long& rKey, WORD& rValue) const {
    size_t n = leavesUpTo(key);
    if (n == 0)
        return FALSE;
    Leaf* pLeaf = m_pDir[n - 1].pLeaf;
    uint32_t j = pLeaf->lHigh == HighOf(key) ? pLeaf->LowerBound(LowOf(key)) : pLeaf->nCount;
    if (j == 0) {
        // key is the leaf's first: the entry before is the previous leaf's last.
        if (--n == 0)
            return FALSE;
        pLeaf = m_pDir[n - 1].pLeaf;
        j = pLeaf->nCount;
    }
    rKey = pLeaf->KeyAt(j - 1);
    rValue = pLeaf->Values()[j - 1];
    return TRUE;
}
