#pragma once
// CMapPtrToWord: a table from file offsets to 16-bit words. Keys are `long` (offsets are 64-bit
// here) despite the name. Entries are kept in ascending key order, in leaves of at most
// kLeafMax entries whose keys share their high 32 bits: a leaf stores each key's low 32 bits
// and its value, six bytes an entry, and a sorted directory of the leaves' first keys finds
// the leaf of a key. An entry thus costs about seven bytes in all, a lookup is two binary
// searches, and the entries of any key range are found without looking at the others.
// A POSITION is a leaf and an entry index, so any number of walks can run over one map at once
// as long as the map is not changed meanwhile.

// platform
#include "platform/afx/object.h"
#include "platform/kernel/win_types.h"

// std
#include <cstddef>
#include <cstdint>

struct POSITION_tag;
typedef POSITION_tag* POSITION;

class CMapPtrToWord : public CObject {
public:
    // nBlockSize sizes the first allocation.
    explicit CMapPtrToWord(int nBlockSize = 10);
    ~CMapPtrToWord() override;
    CMapPtrToWord(const CMapPtrToWord&) = delete;
    CMapPtrToWord& operator=(const CMapPtrToWord&) = delete;

    long GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    BOOL Lookup(long key, WORD& rValue) const;
    // The entry for key, created with value 0 when missing. The reference lasts until the
    // next entry is created or removed. Exhausted memory raises CMemoryException and leaves
    // the map as it was.
    WORD& operator[](long key);
    // FALSE when there was no entry for key.
    BOOL RemoveKey(long key);
    // Empties the map and gives its memory back.
    void RemoveAll();

    // Walks go in ascending key order. Null when the map is empty.
    POSITION GetStartPosition() const;
    // Yields the entry at rPos and moves rPos to the next one, null after the last.
    void GetNextAssoc(POSITION& rPos, long& rKey, WORD& rValue) const;
    // The position of the first entry whose key is key or more; null when there is none.
    POSITION GetPositionFrom(long key) const;
    // The entry with the greatest key below key; FALSE when there is none.
    BOOL GetLastBefore(long key, long& rKey, WORD& rValue) const;

    // Bytes the map holds allocated for its entries and their directory.
    size_t GetAllocatedBytes() const { return m_nLeafBytes + m_nDirCapacity * sizeof(DirEntry); }

    // The most entries a leaf holds; a full leaf splits.
    static constexpr uint32_t kLeafMax = 512;

private:
    struct Leaf;
    struct DirEntry {
        long lFirst;  // the leaf's smallest key
        Leaf* pLeaf;
    };

    // The number of leaves whose first key is key or less.
    size_t leavesUpTo(long key) const;
    Leaf* newLeaf(long lHigh, uint32_t nCapacity);  // throws CMemoryException
    // Gives leaf i room for nCapacity entries; throws CMemoryException, or with bMayFail
    // returns false, leaving it as it was.
    bool resizeLeaf(size_t i, uint32_t nCapacity, bool bMayFail);
    void insertLeaf(size_t i, Leaf* pLeaf, long lFirst);  // throws, freeing nothing
    void removeLeaf(size_t i);
    WORD& insertAt(size_t i, uint32_t j, long key);

    DirEntry* m_pDir = nullptr;
    size_t m_nLeaves = 0;
    size_t m_nDirCapacity = 0;
    size_t m_nLeafBytes = 0;
    long m_nCount = 0;
    uint32_t m_nFirstCapacity;
};
