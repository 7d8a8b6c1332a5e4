#pragma once
// The rollback journal: before a byte of a save or of a write straight into a file reaches it,
// the bytes it replaces go into a journal file, with the file's identity and a checksum over
// the whole, committed to the disk. Only once the file's new bytes are committed is the
// journal removed. A journal found complete when the file is opened again is a write that did
// not finish; writing its old bytes back gives the file as it was before that write.
//
// A journal's name carries the program that writes it, so that no other program takes one
// still being written for a torn one; a journal that a crash tore fails its checksum, and is
// never acted on.

// program
#include "store/state_dirs.h"

// platform
#include "platform/afx/exception.h"
#include "platform/kernel/file.h"

// std
#include <string>
#include <vector>

// The file a journal protects, as the journal names it.
struct JOURNALFILE {
    unsigned long dev = 0;
    unsigned long ino = 0;
    long lLength = 0;
    std::string strPath;  // absolute
};

// The journal itself could not be written: its folder, its disk. The cause is the file error's;
// m_strPath names the journal.
class CJournalException : public CFileException {
public:
    CJournalException(const CFileException& e, std::string strPath)
        : CFileException(e.m_cause, e.m_lOsError), m_strPath(std::move(strPath)) {}
    const char* what() const noexcept override { return "CJournalException"; }
    std::string m_strPath;
};

class CJournal {
public:
    explicit CJournal(const JOURNALFILE& file);
    // A journal not kept is removed: nothing was written after it, so it protects nothing.
    ~CJournal();
    CJournal(const CJournal&) = delete;
    CJournal& operator=(const CJournal&) = delete;

    // Creates the journal and puts the file's identity in it. Raises CJournalException.
    void Begin();
    // The old bytes of one run the write will replace, in the order the runs are written.
    // Raises CJournalException.
    void AddRun(long lOffset, const BYTE* pOld, long lCount);
    // Ends the journal with its checksum, commits it and its folder: from here a crash leaves
    // a journal to roll back from. Raises CJournalException.
    void Commit();
    // The first byte goes into the file next: from here the journal stays until Remove, a
    // crash or a failure included.
    void Keep() { m_bKeep = true; }
    // Writes the old bytes back into hFile and commits it: the file is as it was before the
    // write began. Raises CFileException; safe to repeat.
    void RollBack(HFILE hFile) const;
    // The write is done and committed: the journal goes, its folder committed. Raises
    // CFileException, and the journal is then still there.
    void Remove();

    const std::string& Path() const { return m_strPath; }

private:
    void Put(const void* p, size_t n);
    void WriteBuffer();
    [[noreturn]] void Fail(const CFileException& e);

    JOURNALFILE m_file;
    std::string m_strDir;
    std::string m_strPath;
    HFILE m_hFile = HFILE_ERROR;
    bool m_bBegun = false;
    bool m_bKeep = false;
    std::vector<BYTE> m_buffer;
    unsigned long m_crc = 0;
    long m_nRuns = 0;
    long m_lBytes = 0;
};

// A complete journal found on the disk.
struct JOURNALRECORD {
    std::string strJournal;  // its path
    JOURNALFILE file;
};

// The complete journal of the file (the same device and inode, or the same path and length),
// if there is one. Journals of programs still running are left alone; torn ones and ones whose
// checksum fails are removed on the way, silently: nothing was written after them.
bool FindJournal(const JOURNALFILE& file, JOURNALRECORD& record);
// Writes the journal's old bytes into hFile, never at or past lLength, and commits the file.
// Raises CFileException; safe to interrupt and repeat.
void RollBackJournal(const std::string& strJournal, HFILE hFile, long lLength);
// Removes a journal and commits its folder. Raises CFileException.
void RemoveJournal(const std::string& strJournal);
// At start: journals of files that no longer exist are removed once 30 days old.
void CleanJournals();
