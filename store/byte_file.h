#pragma once
// CByteFile: the open file of one document window. Bytes are read through a window of
// kWindowSize bytes that moves over the file on demand; changes are held in m_changes (offset
// to new byte), which keeps them in offset order, until they are saved or discarded. The file's
// length never changes. The window and the changes are the byte file's own: everything else
// reads through GetByte, ReadSpan and the change walks.

// platform
#include "platform/afx/file.h"
#include "platform/afx/map_ptr_to_word.h"

// program
#include "store/change_order.h"
#include "store/journal.h"
#include "store/undo_history.h"

// std
#include <climits>
#include <optional>
#include <string>
#include <vector>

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
    // The pending changes, one walk at a time; no order is promised.
    BOOL GetFirstChange(long& lOffset, BYTE& byte);
    BOOL GetNextChange(long& lOffset, BYTE& byte);

    long GetChangeCount() const { return m_changes.GetCount(); }
    BOOL HasChanges() const { return !m_changes.IsEmpty(); }
    // The pending change of lOffset; FALSE when the byte is unchanged.
    BOOL LookupChange(long lOffset, BYTE& byte) const {
        WORD w;
        if (!m_changes.Lookup(lOffset, w))
            return FALSE;
        byte = LOBYTE(w);
        return TRUE;
    }
    // Calls f(offset, byte) for each pending change with lFrom <= offset < lTo, in offset
    // order; the cost is that of the changes inside the range.
    template <class F>
    void ForEachChange(long lFrom, long lTo, F&& f) const {
        m_order.ForEachIn(lFrom, lTo, static_cast<F&&>(f));
    }
    // The first pending change at or after lFrom, and the last one before lTo.
    BOOL FirstChangeFrom(long lFrom, long& lOffset, BYTE& byte) const {
        return m_order.FirstFrom(lFrom, lOffset, byte);
    }
    BOOL LastChangeBefore(long lTo, long& lOffset, BYTE& byte) const {
        return m_order.LastBefore(lTo, lOffset, byte);
    }
    // Drops every pending change and reads the window again from the disk. Should the read
    // fail, the dropped bytes still never come back: the window is loaded afresh later.
    void DiscardChanges();
    // Reads the file again from its path, as opening it does, after another program changed,
    // replaced or resized it: the pending changes go, and the identity, the length and the
    // bytes are the disk's. FALSE with *pError filled when the path cannot be opened, and
    // FALSE with the cause none when the file is now empty; either way nothing changes.
    BOOL Reload(BOOL bReadOnly, CFileException* pError);

    // Copies lCount bytes from lFirst on into pDest, pending changes applied. The read window
    // stays as it is. Bytes that another program cut off the file are never invented here:
    // the user is told of the outside change and CFileChangedException is raised.
    void ReadSpan(long lFirst, long lCount, BYTE* pDest);
    // TRUE while the read window holds bytes past the file's end on disk, read as zeros
    // (another program shortened the file). The screen shows them; what prints or passes
    // them on must stop instead.
    BOOL WindowHasMissingBytes() const { return m_bWindowShort; }

    // Writes every pending change in place, commits, reloads the window and empties the
    // table. On a failure the table keeps every entry. Nothing is written into a file that
    // another program replaced, deleted or changed the length of: the user is told and a
    // reported CFileException is raised.
    //
    // The changes go in offset order, one write per run of neighbouring bytes, after their old
    // bytes went into the rollback journal (unless bProtected is FALSE); a journal that cannot
    // be written raises CJournalException before the file is touched. A write or commit that
    // fails puts the old bytes back from the journal before the exception leaves.
    BOOL SaveChanges(BOOL bProtected = TRUE);
    // Writes lCount bytes at lFirst straight into the file, protected like a save, commits,
    // and reloads the window; pending changes inside the span go, since the span now holds
    // what the caller wanted there. The span must lie inside the file.
    void WriteThrough(long lFirst, const BYTE* pBytes, long lCount, BOOL bProtected = TRUE);
    // The same for nRuns runs of nRun bytes at ascending offsets, pBytes holding nRun bytes a
    // run: one journal, one commit (a replace all).
    void WriteThroughRuns(const long* plOffsets, long nRuns, long nRun, const BYTE* pBytes,
                          BOOL bProtected = TRUE);
    // Makes the span read as pBytes: a byte equal to the one on disk loses its pending change,
    // any other becomes one. This is how a step of the history is taken back or done again.
    void PutBytes(long lFirst, const BYTE* pBytes, long lCount);
    // After opening: a journal that an unfinished write into this file left is offered for
    // rolling back (pszName names the file), or, read-only, only told of.
    void OfferRecovery(BOOL bReadOnly, LPCSTR pszName);
    // The file as a journal names it.
    JOURNALFILE Identity() const;

    // Takes the last step of m_history back (bUndo) or does the next one again: a pending
    // step through PutBytes, one written straight into the file through WriteThrough (with
    // bProtected). FALSE when there is no such step. An exception leaves the history as it
    // was; *pStep, when given, gets the step.
    BOOL TakeStep(BOOL bUndo, BOOL bProtected, CUndoHistory::STEP* pStep = nullptr);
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
    // Tells the user of the file's outside change even when told before: a read came up short
    // and whatever needed the bytes has stopped.
    void TellOutsideChange();

    long m_lLength = 0;
    // The edits, for taking them back one at a time.
    CUndoHistory m_history;

private:
    friend struct ByteFileProbe;  // the tests' look at the window

    BYTE* m_pWindow;
    long m_lWindowStart = 0;
    BOOL m_bWindowShort = FALSE;
    CMapPtrToWord m_changes{10};  // kept in offset order: m_order reads it as it is
    CChangeOrder m_order{m_changes};
    POSITION m_posChange = NULL;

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
    // written: another program changed it, or holds a lock on it and the user would rather
    // not disturb it.
    void CheckWritable();
    // The changes that forbid a write: a new length or another file at the path.
    static DiskChange WriteRefusal(DiskChange change);
    // Tells the user why nothing was saved and raises CFileChangedException; pszJournal, when
    // given, names the journal that still holds old bytes that could not be put back, and
    // bPartly says that an unprotected write had begun.
    [[noreturn]] void RefuseWrite(DiskChange change, LPCSTR pszJournal, BOOL bPartly = FALSE);
    // Holds the exclusive lock for one write, then goes back to the shared one that readers
    // and other windows on the file share with us while it is open.
    class CWriteLock {
    public:
        explicit CWriteLock(CByteFile& file);
        ~CWriteLock();
        CWriteLock(const CWriteLock&) = delete;
        CWriteLock& operator=(const CWriteLock&) = delete;

    private:
        CByteFile& m_file;
    };
    void WriteBytes(const void* pBytes, LONG lCount);
    // The stamp as our writes left it: a write that fails (a full disk) may still have set
    // the file's time, which is no change of another program's.
    void KeepStampOfOurWrite() { m_stamp = ReadStamp(); }

    struct WRITERUN {
        long lOffset;
        long lCount;
        const BYTE* pNew;
    };
    // The protected write both saving and writing through use: runs in offset order.
    void WriteRuns(const std::vector<WRITERUN>& runs, BOOL bProtected);
    // A step of one span, taken back or done again.
    void TakeSpanStep(const CUndoHistory::STEP& step, BOOL bUndo, BOOL bProtected);
    // Raises CFileChangedException, untold, when the file no longer has all the old bytes.
    void JournalOldBytes(CJournal& journal, const std::vector<WRITERUN>& runs);
    // After a failed or refused write: the journal's old bytes back into the file and the
    // journal removed; FALSE when that failed too, and the journal stays.
    BOOL PutBackOldBytes(std::optional<CJournal>& journal);
    // Reads the window again in place, pending changes applied; no commit.
    void ReloadWindow();

    BYTE LoadWindowFor(long lOffset);
    // Reads nCount bytes at lPos into pDest; what the file no longer has reads as zeros.
    // FALSE when the file ended before m_lLength did.
    BOOL ReadAt(long lPos, BYTE* pDest, long nCount);
    void ShowOutsideChange(DiskChange change, long lLengthNow);
    void ApplyChanges(BYTE* pWindow, long lWindowStart, long lFrom, long nCount) const;

    // Both halves of one page-aligned block: the window and a spare that every load reads
    // into, so that a failed read leaves the window as it was.
    BYTE* m_pBlock;
    BYTE* m_pSpare;

    std::string m_strPath;         // absolute, for looking at the path again
    std::string m_strShown;        // as opened: what the user's messages call the file
    DiskStamp m_stamp;             // as opened, or as our last write left it, failed or not
    DiskStamp m_noticed;           // the last outside state the user was told of
    BOOL m_bLocking = FALSE;       // open for writing: we hold our advisory locks
    BOOL m_bLockAccepted = FALSE;  // the user chose to write despite another program's lock
};
