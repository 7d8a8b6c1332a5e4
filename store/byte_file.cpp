#include "store/byte_file.h"

// program
#include "store/file_changed_exception.h"

// platform
#include "platform/afx/exception.h"
#include "platform/afx/wait_cursor.h"
#include "platform/kernel/file_lock.h"

// std
#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// host
#include <fcntl.h>
#include <unistd.h>

namespace {

// The path the open file is compared with later, whatever the working directory is then.
std::string AbsolutePath(LPCSTR pszPath) {
    if (pszPath[0] == '/')
        return pszPath;
    std::vector<char> cwd(4096);
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE)
            return pszPath;
        cwd.resize(cwd.size() * 2);
    }
    return std::string(cwd.data()) + "/" + pszPath;
}

}  // namespace

CByteFile::CByteFile() {
    // Page alignment matters: read() into a buffer off a page boundary runs at half speed.
    m_pBlock = static_cast<BYTE*>(std::aligned_alloc(4096, 2 * kWindowSize));
    if (m_pBlock == nullptr)
        AfxThrowMemoryException();
    m_pWindow = m_pBlock;
    m_pSpare = m_pBlock + kWindowSize;
}

CByteFile::~CByteFile() {
    std::free(m_pBlock);
    m_changes.RemoveAll();
}

BOOL CByteFile::Open(LPCSTR pszPathName, UINT nOpenFlags, CFileException* pError) {
    if (!CFile::Open(pszPathName, nOpenFlags, pError))
        return FALSE;
    m_changes.RemoveAll();
    m_history.Clear();
    m_posChange = NULL;
    m_lWindowStart = kNoWindow;
    m_bWindowShort = FALSE;
    m_lLength = 0;
    {
        CWaitCursor wait;
        ReadAt(0, m_pSpare, kWindowSize);
    }
    std::swap(m_pWindow, m_pSpare);
    m_lWindowStart = 0;
    m_lLength = GetLength();
    m_strPath = AbsolutePath(pszPathName);
    m_strShown = pszPathName;
    m_stamp = ReadStamp();
    m_noticed = m_stamp;
    // Other editors that look see the file is in use; another program's exclusive lock keeps
    // ours from us, which is asked about when we come to write.
    const int nFlags = ::fcntl(m_hFile, F_GETFL);
    m_bLocking = nFlags != -1 && (nFlags & O_ACCMODE) != O_RDONLY;
    m_bLockAccepted = FALSE;
    if (m_bLocking)
        FileLockShared(m_hFile);
    return TRUE;
}

BOOL CByteFile::ReadAt(long lPos, BYTE* pDest, long nCount) {
    Seek(lPos, CFile::begin);
    UINT nRead = Read(pDest, (UINT)nCount);
    if ((long)nRead < nCount)
        std::memset(pDest + nRead, 0, size_t(nCount - nRead));
    return (long)nRead >= std::min(nCount, m_lLength - lPos);
}

BYTE CByteFile::LoadWindowFor(long lOffset) {
    if (lOffset < 0 || lOffset >= m_lLength)
        AfxThrowFileException(lOffset < 0 ? CFileException::badSeek : CFileException::endOfFile);

    // The wanted byte lands in the middle, except near the ends; short files stay at 0.
    long lStart = lOffset - kWindowSize / 2;
    if (lStart > m_lLength - kWindowSize)
        lStart = m_lLength - kWindowSize;
    if (lStart < 0)
        lStart = 0;

    // Only the bytes the old window lacks are read, into the spare at their new place; the
    // overlap is copied across after the read succeeded.
    long lReadPos = lStart;
    long nRead = kWindowSize;
    BYTE* pReadDest = m_pSpare;
    const BYTE* pKeepFrom = nullptr;
    BYTE* pKeepTo = nullptr;
    long nKeep = 0;
    if (m_lWindowStart != kNoWindow) {
        long lShift = lStart - m_lWindowStart;
        if (lShift > 0 && lShift < kWindowSize) {
            lReadPos = m_lWindowStart + kWindowSize;
            nRead = lShift;
            pReadDest = m_pSpare + (kWindowSize - lShift);
            pKeepFrom = m_pWindow + lShift;
            pKeepTo = m_pSpare;
            nKeep = kWindowSize - lShift;
        } else if (lShift < 0 && lShift > -kWindowSize) {
            nRead = -lShift;
            pKeepFrom = m_pWindow;
            pKeepTo = m_pSpare + nRead;
            nKeep = kWindowSize - nRead;
        }
    }
    BOOL bWhole;
    {
        CWaitCursor wait;
        bWhole = ReadAt(lReadPos, pReadDest, nRead);
    }
    if (nKeep > 0)
        std::memcpy(pKeepTo, pKeepFrom, size_t(nKeep));
    ApplyChanges(m_pSpare, lStart, lReadPos, nRead);
    std::swap(m_pWindow, m_pSpare);
    m_bWindowShort = !bWhole || (nKeep > 0 && m_bWindowShort);
    m_lWindowStart = lStart;
    return m_pWindow[lOffset - lStart];
}

void CByteFile::ApplyChanges(BYTE* pWindow, long lWindowStart, long lFrom, long nCount) const {
    ForEachChange(lFrom, lFrom + nCount,
                  [&](long lOffset, BYTE byte) { pWindow[lOffset - lWindowStart] = byte; });
}

void CByteFile::ReadSpan(long lFirst, long lCount, BYTE* pDest) {
    const unsigned long d = (unsigned long)lFirst - (unsigned long)m_lWindowStart;
    if (d < (unsigned long)kWindowSize && (unsigned long)lCount <= kWindowSize - d &&
        !m_bWindowShort) {
        std::memcpy(pDest, m_pWindow + d, size_t(lCount));
        return;
    }
    // Straight from the file into the caller's buffer a megabyte a call, then the changes of
    // the span laid over it.
    constexpr long kPiece = 1L << 20;
    Seek(lFirst, CFile::begin);
    for (long lDone = 0; lDone < lCount;) {
        const long lWant = std::min(kPiece, lCount - lDone);
        const long lGot = long(Read(pDest + lDone, UINT(lWant)));
        lDone += lGot;
        if (lGot < lWant) {
            if (lFirst + lDone < m_lLength) {
                TellOutsideChange();
                throw CFileChangedException();
            }
            std::memset(pDest + lDone, 0, size_t(lCount - lDone));
            break;
        }
    }
    ApplyChanges(pDest, lFirst, lFirst, lCount);
}

void CByteFile::SetByte(long lOffset, BYTE byte) {
    m_changes[lOffset] = byte;
    unsigned long d = (unsigned long)lOffset - (unsigned long)m_lWindowStart;
    if (d < (unsigned long)kWindowSize)
        m_pWindow[d] = byte;
}

BOOL CByteFile::GetFirstChange(long& lOffset, BYTE& byte) {
    m_posChange = m_changes.GetStartPosition();
    return GetNextChange(lOffset, byte);
}

BOOL CByteFile::GetNextChange(long& lOffset, BYTE& byte) {
    if (m_posChange == NULL)
        return FALSE;
    WORD w;
    m_changes.GetNextAssoc(m_posChange, lOffset, w);
    byte = LOBYTE(w);
    return TRUE;
}

void CByteFile::DiscardChanges() {
    m_changes.RemoveAll();
    m_posChange = NULL;
    Flush();
}

BOOL CByteFile::Reload(BOOL bReadOnly, CFileException* pError) {
    // Asked for the disk's version, the user hears why there is none: what another program
    // did needs no word of its own afterwards.
    m_noticed = ReadStamp();
    CFile fresh;
    if (!fresh.Open(m_strPath.c_str(), bReadOnly ? CFile::modeRead : CFile::modeReadWrite, pError))
        return FALSE;
    const long lLength = FileLength(fresh.m_hFile);
    if (lLength <= 0) {
        if (pError) {
            pError->m_cause = lLength == 0 ? CFileException::none : CFileException::generic;
            pError->m_lOsError = lLength == 0 ? -1 : errno;
        }
        return FALSE;
    }
    // The old handle goes with fresh; the window is read on the next GetByte.
    std::swap(m_hFile, fresh.m_hFile);
    m_changes.RemoveAll();
    m_posChange = NULL;
    // Its steps' old bytes are those of the file as it was.
    m_history.Clear();
    m_lLength = lLength;
    m_lWindowStart = kNoWindow;
    m_stamp = ReadStamp();
    m_noticed = m_stamp;
    return TRUE;
}
