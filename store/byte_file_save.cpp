// CByteFile: saving, committing and writing through.

#include "store/byte_file.h"

// platform
#include "platform/afx/exception.h"
#include "platform/afx/wait_cursor.h"

// std
#include <cerrno>
#include <utility>

BOOL CByteFile::SaveChanges() {
    // One look before the first write: a file that changed under us takes no byte at all.
    if (!m_changes.IsEmpty())
        CheckWritable();
    try {
        CWaitCursor wait;
        long lOffset;
        WORD w;
        for (POSITION pos = m_changes.GetStartPosition(); pos != NULL;) {
            m_changes.GetNextAssoc(pos, lOffset, w);
            BYTE byte = LOBYTE(w);
            Seek(lOffset, CFile::begin);
            WriteBytes(&byte, 1);
        }
        Flush();
    } catch (...) {
        KeepStampOfOurWrite();
        throw;
    }
    KeepStampOfOurWrite();
    // Only now: a failure above leaves every change pending, so saving again writes them all.
    m_changes.RemoveAll();
    m_order.Clear();
    m_posChange = NULL;
    return TRUE;
}

void CByteFile::WriteBlock(const void* pBytes, LONG lCount) {
    CheckWritable();
    try {
        WriteBytes(pBytes, lCount);
    } catch (...) {
        KeepStampOfOurWrite();
        throw;
    }
    KeepStampOfOurWrite();
}

void CByteFile::WriteBytes(const void* pBytes, LONG lCount) {
    LONG lWritten = _hwrite(m_hFile, pBytes, lCount);
    if (lWritten != lCount)
        CFileException::ThrowErrno(errno);
}

void CByteFile::Flush() {
    try {
        CFile::Flush();
        if (m_lWindowStart == kNoWindow)
            return;  // the next GetByte loads it
        {
            CWaitCursor wait;
            ReadAt(m_lWindowStart, m_pSpare, kWindowSize);
        }
        // Changes still pending (a save flushes before it empties the table) stay what
        // GetByte gives.
        ApplyChanges(m_pSpare, m_lWindowStart, m_lWindowStart, kWindowSize);
        std::swap(m_pWindow, m_pSpare);
    } catch (...) {
        // The window may hold bytes that are no longer the file's or pending (dropped changes,
        // a block written through): load it afresh, with the changes, on the next GetByte.
        m_lWindowStart = kNoWindow;
        throw;
    }
}
