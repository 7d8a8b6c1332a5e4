#include "platform/afx/file.h"

// std
#include <cerrno>

CFile::~CFile() {
    if (m_hFile != hFileNull && m_bCloseOnDelete)
        Abort();
}

BOOL CFile::Open(LPCSTR pszFileName, UINT nOpenFlags, CFileException* pError) {
    if (m_hFile != hFileNull)
        Abort();
    HFILE hFile = _lopen(pszFileName, (int)nOpenFlags);
    if (hFile == HFILE_ERROR) {
        int err = errno;
        if (pError != NULL) {
            pError->m_cause = CFileException::OsErrorToException(err);
            pError->m_lOsError = err;
        }
        return FALSE;
    }
    m_hFile = hFile;
    m_bCloseOnDelete = TRUE;
    return TRUE;
}

long CFile::Seek(long lOffset, UINT nFrom) {
    long lPos = _llseek(m_hFile, lOffset, (int)nFrom);
    if (lPos < 0)
        CFileException::ThrowOsError(errno);
    return lPos;
}

UINT CFile::Read(void* pBuffer, UINT nCount) {
    // The host may return less than asked before the end (signals, network file systems);
    // callers take a short count as the end of the file, so read on until it really is.
    BYTE* p = static_cast<BYTE*>(pBuffer);
    UINT nDone = 0;
    while (nDone < nCount) {
        UINT n = _lread(m_hFile, p + nDone, nCount - nDone);
        if (n == (UINT)HFILE_ERROR)
            CFileException::ThrowOsError(errno);
        if (n == 0)
            break;
        nDone += n;
    }
    return nDone;
}

long CFile::GetLength() const {
    long lLength = FileLength(m_hFile);
    if (lLength < 0)
        CFileException::ThrowOsError(errno);
    return lLength;
}

void CFile::Flush() {
    if (m_hFile == hFileNull)
        return;
    if (FileCommit(m_hFile) == HFILE_ERROR)
        CFileException::ThrowOsError(errno);
}

void CFile::Close() {
    if (m_hFile == hFileNull)
        return;
    HFILE hFile = m_hFile;
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
    if (_lclose(hFile) == HFILE_ERROR)
        CFileException::ThrowOsError(errno);
}

void CFile::Abort() {
    if (m_hFile == hFileNull)
        return;
    _lclose(m_hFile);  // nothing left to report to: the file is being given up
    m_hFile = hFileNull;
    m_bCloseOnDelete = FALSE;
}
