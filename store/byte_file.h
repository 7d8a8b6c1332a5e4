#pragma once
// CByteFile: the open file of one document window. Bytes are read through a window of
// kWindowSize bytes that moves over the file on demand; changes are held in m_changes (offset
// to new byte) until they are saved or discarded. The file's length never changes.

// platform
#include "platform/afx/file.h"
#include "platform/afx/map_ptr_to_word.h"

// std
#include <climits>
#include <string>

constexpr long kWindowSize = 8192;

class CByteFile : public CFile {
public:
    CByteFile();
    ~CByteFile() override;
    BOOL Open(LPCSTR pszPathName, UINT nOpenFlags, CFileException* pError = NULL) override;
    // Commits the file, then reloads the window in place from the disk; changes still pending
    // are applied to it, so GetByte keeps giving them.
    void Flush() override;

    // The byte at lOffset (0 <= lOffset < m_lLength) with its pending change applied.
    BYTE GetByte(long lOffset) {
        unsigned long d = (unsigned long)lOffset - (unsigned long)m_lWindowStart;
        if (d < (unsigned long)kWindowSize) [[likely]]
            return m_pWindow[d];
        return LoadWindowFor(lOffset);
    }
    // Records a pending change; exhausted memory raises CMemoryException.
    void SetByte(long lOffset, BYTE byte);
    BOOL GetFirstChange(long& lOffset, BYTE& byte);
    BOOL GetNextChange(long& lOffset, BYTE& byte);

    // Writes every pending change in place, commits, reloads the window and empties the
    // table. On a failure the table keeps every entry. Nothing is written into a file that
    // another program replaced, deleted or changed the length of: the user is told and a
    // reported CFileException is raised.
    BOOL SaveChanges();
    // One write of lCount bytes at the file's position, after the same check as SaveChanges;
    // anything short raises CFileException.
    void WriteBlock(const void* pBytes, LONG lCount);

    // What another program did to the file since it was opened or last written by us.
    enum class DiskChange { None, Modified, Length, Replaced };
    // Compares the open file with its path: identity (device and inode, and that the path
    // still names it), length and, with bTime, the modification time.
    DiskChange CompareWithDisk(BOOL bTime) const;
    // An outside change not told before: tells the user with an information box, once per
    // change, and returns TRUE. FALSE when nothing new happened.
    BOOL NoticeOutsideChange();

    BYTE* m_pWindow;
    long m_lWindowStart = 0;
    long m_lLength = 0;
    CMapPtrToWord m_changes{10};
    POSITION m_posChange = NULL;

private:
    // m_lWindowStart after a failed reload: no offset is in the window, so the next GetByte
    // loads it afresh with the pending changes.
    static constexpr long kNoWindow = LONG_MIN;

    struct DiskStamp {
        bool bOpen = false;
        unsigned long dev = 0, ino = 0;
        long lLength = 0;
        long lTimeSec = 0, lTimeNsec = 0;
        bool operator==(const DiskStamp&) const = default;
    };
    // The open file's stamp; bOpen false when the path no longer names the open file.
    DiskStamp ReadStamp() const;
    // Raises a reported CFileException, after telling the user, when the file must not be
    // written.
    void CheckWritable();
    void WriteBytes(const void* pBytes, LONG lCount);

    BYTE LoadWindowFor(long lOffset);
    // Reads nCount bytes at lPos into pDest; what the file no longer has reads as zeros.
    void ReadAt(long lPos, BYTE* pDest, long nCount);
    void ApplyChanges(BYTE* pWindow, long lWindowStart, long lFrom, long nCount) const;

    // Both halves of one page-aligned block: the window and a spare that every load reads
    // into, so that a failed read leaves the window as it was.
    BYTE* m_pBlock;
    BYTE* m_pSpare;

    std::string m_strPath;
    DiskStamp m_stamp;    // as opened, or as our last write left it
    DiskStamp m_noticed;  // the last outside state the user was told of
};
