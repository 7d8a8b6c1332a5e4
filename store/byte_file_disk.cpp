// CByteFile: noticing what other programs did to the open file, so that nothing is written
// into a file that is no longer the one the user sees.

#include "store/byte_file.h"

// program
#include "store/file_changed_exception.h"
#include "store/message.h"

// platform
#include "platform/kernel/file_lock.h"
#include "platform/user/user.h"

// host
#include <sys/stat.h>

// Takes a fresh look at the open handle and its path and compares it with m_stamp and m_lLength,
// the state this object last took as its own. ReadStamp gathers the facts, CompareWithDisk turns
// them into one verdict, and two callers act on it: CheckWritable stops a write by throwing, while
// NoticeOutsideChange only tells the user. Both store the state they told about in m_noticed,
// which keeps NoticeOutsideChange quiet about it. Code that writes must renew m_stamp afterwards,
// or its own writes would look like another program's.
CByteFile::DiskStamp CByteFile::ReadStamp() const {
    DiskStamp stamp;
    struct stat open {};
    if (m_hFile == hFileNull || ::fstat(m_hFile, &open) != 0)
        return stamp;
    stamp.dev = (unsigned long)open.st_dev;
    stamp.ino = (unsigned long)open.st_ino;
    // st_size is the length of a regular file; for a block device it is not, so the handle is
    // asked instead.
    stamp.lLength = S_ISREG(open.st_mode) ? long(open.st_size) : FileLength(m_hFile);
    stamp.lTimeSec = long(open.st_mtim.tv_sec);
    stamp.lTimeNsec = long(open.st_mtim.tv_nsec);
    // Deleted, or another file renamed over the path: our writes would reach no one.
    struct stat named {};
    stamp.bOpen = open.st_nlink > 0 && ::stat(m_strPath.c_str(), &named) == 0 &&
                  named.st_dev == open.st_dev && named.st_ino == open.st_ino;
    return stamp;
}

// The gravest change wins. A file cut from 100000 to 50000 bytes has a new modification time too,
// but must come out as Length, which forbids saving, and not as Modified, which does not.
CByteFile::DiskChange CByteFile::CompareWithDisk(BOOL bTime) const {
    const DiskStamp now = ReadStamp();
    // Inode numbers are unique only within one device, so both have to match.
    if (!now.bOpen || now.dev != m_stamp.dev || now.ino != m_stamp.ino)
        return DiskChange::Replaced;
    if (now.lLength != m_lLength)
        return DiskChange::Length;
    if (bTime && (now.lTimeSec != m_stamp.lTimeSec || now.lTimeNsec != m_stamp.lTimeNsec))
        return DiskChange::Modified;
    return DiskChange::None;
}

void CByteFile::CheckWritable() {
    const DiskChange change = WriteRefusal(CompareWithDisk(FALSE));
    if (change != DiskChange::None)
        RefuseWrite(change, nullptr);
    // Advisory only: the user may write anyway, and is asked once per open file.
    if (m_bLocking && !m_bLockAccepted && FileLockedExclusivelyByOther(m_hFile)) {
        if (ShowMessage(MB_ICONQUESTION | MB_YESNO,
                        "File %s is locked by another program; saving may disturb it. "
                        "Save anyway?",
                        m_strShown.c_str()) != IDYES)
            throw CFileChangedException();
        m_bLockAccepted = TRUE;
    }
}

CByteFile::DiskChange CByteFile::WriteRefusal(DiskChange change) {
    return change == DiskChange::Modified ? DiskChange::None : change;
}

void CByteFile::RefuseWrite(DiskChange change, LPCSTR pszJournal, BOOL bPartly) {
    // Told here, so not again when the window is next activated.
    m_noticed = ReadStamp();
    std::string strKept;
    if (bPartly)
        strKept = "\nSome of its bytes were written, unprotected, before the change was seen.";
    if (pszJournal) {
        strKept = "\nSome of its bytes could not be put back; the old ones are kept in ";
        strKept += pszJournal;
        strKept += ".";
    }
    switch (change) {
        case DiskChange::None:
        case DiskChange::Modified:
            break;
        case DiskChange::Length:
            ShowMessage(MB_ICONEXCLAMATION | MB_OK,
                        "File %s has been changed by another program.\nIts length is now %ld "
                        "bytes; nothing was saved.%s",
                        m_strShown.c_str(), m_noticed.lLength, strKept.c_str());
            break;
        case DiskChange::Replaced:
            ShowMessage(MB_ICONEXCLAMATION | MB_OK,
                        "File %s has been replaced or deleted by another program.\nNothing was "
                        "saved.%s",
                        m_strShown.c_str(), strKept.c_str());
            break;
    }
    throw CFileChangedException();
}

CByteFile::CWriteLock::CWriteLock(CByteFile& file) : m_file(file) {
    // Readers' shared locks keep the exclusive one from us; that they stay is no reason to
    // refuse.
    if (m_file.m_bLocking)
        FileLockExclusive(m_file.m_hFile);
}

CByteFile::CWriteLock::~CWriteLock() {
    if (m_file.m_bLocking && m_file.m_hFile != hFileNull)
        FileLockShared(m_file.m_hFile);
}

BOOL CByteFile::NoticeOutsideChange() {
    if (m_hFile == hFileNull)
        return FALSE;
    const DiskChange change = CompareWithDisk(TRUE);
    if (change == DiskChange::None)
        return FALSE;
    const DiskStamp now = ReadStamp();
    if (now == m_noticed)
        return FALSE;
    m_noticed = now;
    ShowOutsideChange(change, now.lLength);
    return TRUE;
}

void CByteFile::TellOutsideChange() {
    DiskChange change = CompareWithDisk(TRUE);
    // Shortened and grown back since: the length agrees, the bytes do not.
    if (change == DiskChange::None)
        change = DiskChange::Modified;
    m_noticed = ReadStamp();
    ShowOutsideChange(change, m_noticed.lLength);
}

void CByteFile::ShowOutsideChange(DiskChange change, long lLengthNow) {
    // The history's old bytes are no longer what the file held before each step.
    const bool bHadHistory = m_history.CanUndo() || m_history.CanRedo();
    m_history.Clear();
    const char* szHistory = bHadHistory ? "\nThe undo history was emptied." : "";
    switch (change) {
        case DiskChange::None:
            break;
        case DiskChange::Modified:
            ShowMessage(MB_ICONINFORMATION | MB_OK,
                        "File %s has been changed by another program.\nThe bytes shown may "
                        "differ from those on disk; Archivo, Volver a cargar reads them again.%s",
                        m_strShown.c_str(), szHistory);
            break;
        case DiskChange::Length:
            ShowMessage(MB_ICONINFORMATION | MB_OK,
                        "File %s has been changed by another program.\nIts length is now %ld "
                        "bytes; it can no longer be saved. Archivo, Volver a cargar reads it "
                        "again.%s",
                        m_strShown.c_str(), lLengthNow, szHistory);
            break;
        case DiskChange::Replaced:
            ShowMessage(
                MB_ICONINFORMATION | MB_OK,
                "File %s has been replaced or deleted by another program.\nIt can no "
                "longer be saved. Archivo, Volver a cargar reads what the name holds now.%s",
                m_strShown.c_str(), szHistory);
            break;
    }
}
