#pragma once
// CMapPtrToWord: a table from file offsets to 16-bit words. Keys are `long` (offsets are 64-bit
// here) despite the name. Open addressing with linear probing over two parallel arrays keeps
// an entry at about ten bytes of table; a POSITION is a slot index, so any number of walks can
// run over one map at once as long as the map is not changed meanwhile.

// platform
#include "platform/afx/object.h"
#include "platform/kernel/win_types.h"

// std
#include <climits>
#include <cstddef>

struct POSITION_tag;
typedef POSITION_tag* POSITION;

class CMapPtrToWord : public CObject {
public:
    // nBlockSize sizes the first allocation.
    explicit CMapPtrToWord(int nBlockSize = 10);
    ~CMapPtrToWord() override;

    long GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(long key, WORD& rValue) const;
    // The entry for key, created with value 0 when missing. The reference lasts until the
    // next entry is created. Exhausted memory raises CMemoryException.
    WORD& operator[](long key);
    // Empties the map and gives its memory back.
    void RemoveAll();
    // Removes key's entry; FALSE when there was none.
    BOOL RemoveKey(long key);

    // Null when the map is empty.
    POSITION GetStartPosition() const;
    // Yields the entry at rPos and moves rPos to the next one, null after the last.
    void GetNextAssoc(POSITION& rPos, long& rKey, WORD& rValue) const;

    // Bytes the map holds allocated for its entries.
    size_t GetAllocatedBytes() const {
        return m_nCapacity * (sizeof(unsigned long) + sizeof(WORD));
    }

private:
    // A slot stores its key with the top bit flipped, so that a zeroed slot means empty and
    // fresh tables come from calloc. The one key that would store as 0, LONG_MIN, lives apart.
    static constexpr unsigned long kFlip = 1UL << 63;

    size_t slotFor(unsigned long stored) const;
    size_t nextUsed(size_t i) const;  // first used slot from i, m_nCapacity when none
    void grow();                      // doubles the table; throws CMemoryException

    unsigned long* m_pKeys = nullptr;
    WORD* m_pValues = nullptr;
    size_t m_nCapacity = 0;  // a power of two, or 0 before the first entry
    int m_nShift = 64;       // 64 - log2(m_nCapacity), for the multiplicative hash
    long m_nCount = 0;       // entries, the LONG_MIN one included
    long m_nUsed = 0;        // slots in use
    int m_nBlockSize;
    BOOL m_bHasMinKey = FALSE;
    WORD m_wMinKeyValue = 0;
};
