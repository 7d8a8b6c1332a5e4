#pragma once
// CSpillFile: where the undo history keeps the bytes of steps too large for memory, and of
// steps written straight into the file. One file per history under the spill folder, named
// after the running program so that one that is gone can be told from one that runs; made on
// the first append, removed with the history.

// platform
#include "platform/afx/exception.h"
#include "platform/kernel/win_types.h"

// std
#include <string>

class CSpillFile {
public:
    CSpillFile() = default;
    ~CSpillFile();
    CSpillFile(const CSpillFile&) = delete;
    CSpillFile& operator=(const CSpillFile&) = delete;

    // Puts the bytes at the end and returns where they start. Raises CFileException (the
    // file cannot be made or written); nothing is then kept.
    long Append(const BYTE* pBytes, long lCount);
    // Reads lCount bytes from lAt. Raises CFileException.
    void Read(long lAt, BYTE* pDest, long lCount) const;
    // Forgets everything from lAt on; 0 removes the file.
    void Truncate(long lAt);

    long Size() const { return m_lSize; }
    // The file's path once it was made, else where it would be.
    const std::string& Path();

private:
    int m_fd = -1;
    long m_lSize = 0;
    std::string m_strPath;
};

// At start: spill files of programs that are no longer running are removed.
void CleanSpillFiles();
