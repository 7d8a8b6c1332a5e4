#include "platform/afx/map_ptr_to_word.h"

// platform
#include "platform/afx/exception.h"

// std
#include <cstdint>
#include <cstdlib>

namespace {

// Positions are slot index + 1, so that slot 0 is not the null position; the LONG_MIN entry
// walks last, at index m_nCapacity.
POSITION toPosition(size_t index) {
    return reinterpret_cast<POSITION>(uintptr_t(index + 1));
}
size_t fromPosition(POSITION pos) {
    return size_t(reinterpret_cast<uintptr_t>(pos)) - 1;
}

}  // namespace

CMapPtrToWord::CMapPtrToWord(int nBlockSize) : m_nBlockSize(nBlockSize < 1 ? 1 : nBlockSize) {}

CMapPtrToWord::~CMapPtrToWord() {
    RemoveAll();
}

size_t CMapPtrToWord::slotFor(unsigned long stored) const {
    // Fibonacci hashing spreads runs of neighbouring offsets (a paste, a typed line) evenly.
    return size_t((stored * 0x9E3779B97F4A7C15UL) >> m_nShift);
}

BOOL CMapPtrToWord::Lookup(long key, WORD& rValue) const {
    if (key == LONG_MIN) {
        if (m_bHasMinKey)
            rValue = m_wMinKeyValue;
        return m_bHasMinKey;
    }
    if (m_nUsed == 0)
        return FALSE;
    unsigned long stored = (unsigned long)key ^ kFlip;
    size_t mask = m_nCapacity - 1;
    for (size_t i = slotFor(stored);; i = (i + 1) & mask) {
        unsigned long k = m_pKeys[i];
        if (k == stored) {
            rValue = m_pValues[i];
            return TRUE;
        }
        if (k == 0)
            return FALSE;
    }
}

WORD& CMapPtrToWord::operator[](long key) {
    if (key == LONG_MIN) [[unlikely]] {
        if (!m_bHasMinKey) {
            m_bHasMinKey = TRUE;
            m_wMinKeyValue = 0;
            ++m_nCount;
        }
        return m_wMinKeyValue;
    }
    unsigned long stored = (unsigned long)key ^ kFlip;
    if (m_nCapacity != 0) {
        size_t mask = m_nCapacity - 1;
        for (size_t i = slotFor(stored);; i = (i + 1) & mask) {
            unsigned long k = m_pKeys[i];
            if (k == stored)
                return m_pValues[i];
            if (k == 0)
                break;
        }
    }
    // Keep the load at three quarters or less: linear probing slows sharply above it.
    if (size_t(m_nUsed + 1) * 4 > m_nCapacity * 3)
        grow();
    size_t mask = m_nCapacity - 1;
    size_t i = slotFor(stored);
    while (m_pKeys[i] != 0) i = (i + 1) & mask;
    m_pKeys[i] = stored;
    m_pValues[i] = 0;
    ++m_nUsed;
    ++m_nCount;
    return m_pValues[i];
}

void CMapPtrToWord::grow() {
    size_t nCapacity = 16;
    if (m_nCapacity != 0) {
        nCapacity = m_nCapacity * 2;
    } else {
        while (nCapacity * 3 < size_t(m_nBlockSize) * 4) nCapacity *= 2;
    }
    unsigned long* pKeys =
        static_cast<unsigned long*>(std::calloc(nCapacity, sizeof(unsigned long)));
    WORD* pValues = static_cast<WORD*>(std::calloc(nCapacity, sizeof(WORD)));
    if (pKeys == nullptr || pValues == nullptr) {
        std::free(pKeys);
        std::free(pValues);
        AfxThrowMemoryException();  // the old table is still whole
    }
    int nShift = 64;
    for (size_t n = nCapacity; n > 1; n >>= 1) --nShift;
    size_t mask = nCapacity - 1;
    for (size_t j = 0; j < m_nCapacity; ++j) {
        unsigned long k = m_pKeys[j];
        if (k == 0)
            continue;
        size_t i = size_t((k * 0x9E3779B97F4A7C15UL) >> nShift);
        while (pKeys[i] != 0) i = (i + 1) & mask;
        pKeys[i] = k;
        pValues[i] = m_pValues[j];
    }
    std::free(m_pKeys);
    std::free(m_pValues);
    m_pKeys = pKeys;
    m_pValues = pValues;
    m_nCapacity = nCapacity;
    m_nShift = nShift;
}

void CMapPtrToWord::RemoveAll() {
    std::free(m_pKeys);
    std::free(m_pValues);
    m_pKeys = nullptr;
    m_pValues = nullptr;
    m_nCapacity = 0;
    m_nShift = 64;
    m_nCount = 0;
    m_nUsed = 0;
    m_bHasMinKey = FALSE;
}

size_t CMapPtrToWord::nextUsed(size_t i) const {
    while (i < m_nCapacity && m_pKeys[i] == 0) ++i;
    return i;
}

POSITION CMapPtrToWord::GetStartPosition() const {
    if (m_nCount == 0)
        return NULL;
    size_t i = nextUsed(0);
    if (i == m_nCapacity && !m_bHasMinKey)
        return NULL;
    return toPosition(i);
}

void CMapPtrToWord::GetNextAssoc(POSITION& rPos, long& rKey, WORD& rValue) const {
    size_t i = fromPosition(rPos);
    if (i >= m_nCapacity) {
        rKey = LONG_MIN;
        rValue = m_wMinKeyValue;
        rPos = NULL;
        return;
    }
    rKey = long(m_pKeys[i] ^ kFlip);
    rValue = m_pValues[i];
    size_t next = nextUsed(i + 1);
    rPos = (next < m_nCapacity || m_bHasMinKey) ? toPosition(next) : NULL;
}

BOOL CMapPtrToWord::RemoveKey(long key) {
    if (key == LONG_MIN) {
        if (!m_bHasMinKey)
            return FALSE;
        m_bHasMinKey = FALSE;
        --m_nCount;
        return TRUE;
    }
    if (m_nUsed == 0)
        return FALSE;
    const unsigned long stored = (unsigned long)key ^ kFlip;
    const size_t mask = m_nCapacity - 1;
    size_t i = slotFor(stored);
    for (; m_pKeys[i] != stored; i = (i + 1) & mask)
        if (m_pKeys[i] == 0)
            return FALSE;
    // Backward shift: every later entry of the probe run that may move into the hole does, so
    // that lookups never meet a hole before their key and no tombstones build up.
    for (size_t j = (i + 1) & mask; m_pKeys[j] != 0; j = (j + 1) & mask) {
        const size_t home = slotFor(m_pKeys[j]);
        const bool bStays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (bStays)
            continue;
        m_pKeys[i] = m_pKeys[j];
        m_pValues[i] = m_pValues[j];
        i = j;
    }
    m_pKeys[i] = 0;
    --m_nUsed;
    --m_nCount;
    return TRUE;
}
