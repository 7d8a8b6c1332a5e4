// CByteFile: saving, committing and writing through, each write protected by the rollback
// journal.

#include "store/byte_file.h"

// program
#include "store/file_changed_exception.h"
#include "store/message.h"

// platform
#include "platform/afx/exception.h"
#include "platform/afx/wait_cursor.h"
#include "platform/user/user.h"

// std
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace {

// Old bytes are read a span at a time: neighbouring runs closer than kReadGap share one read
// of at most kReadPiece bytes.
constexpr long kReadGap = 256;
constexpr long kReadPiece = 1L << 20;
// One write is at most this long (a write's count is 32-bit).
constexpr long kWritePiece = 1L << 30;

}  // namespace

BOOL CByteFile::SaveChanges(BOOL bProtected) {
    if (m_changes.IsEmpty()) {
        // Nothing to write: still a commit and a reload.
        CWaitCursor wait;
        Flush();
        m_stamp = ReadStamp();
        return TRUE;
    }
    // One look before the first write: a file that changed under us takes no byte at all.
    CheckWritable();
    {
        CWaitCursor wait;
        std::vector<BYTE> bytes;
        std::vector<WRITERUN> runs;
        AfxTranslateBadAlloc([&] {
            bytes.reserve(size_t(m_changes.GetCount()));
            m_order.ForEachIn(LONG_MIN, LONG_MAX, [&](long lOffset, BYTE byte) {
                if (!runs.empty() && runs.back().lOffset + runs.back().lCount == lOffset)
                    ++runs.back().lCount;
                else
                    runs.push_back({lOffset, 1, bytes.data() + bytes.size()});
                bytes.push_back(byte);
            });
        });
        WriteRuns(runs, bProtected);
        ReloadWindow();
    }
    // Only now: a failure above leaves every change pending, so saving again writes them all.
    m_changes.RemoveAll();
    m_posChange = NULL;
    return TRUE;
}

void CByteFile::WriteThrough(long lFirst, const BYTE* pBytes, long lCount, BOOL bProtected) {
    if (lCount <= 0)
        return;
    CheckWritable();
    CWaitCursor wait;
    WriteRuns({{lFirst, lCount, pBytes}}, bProtected);
    std::vector<long> inside;
    ForEachChange(lFirst, lFirst + lCount, [&](long lOffset, BYTE) { inside.push_back(lOffset); });
    for (long lOffset : inside) {
        m_changes.RemoveKey(lOffset);
    }
    ReloadWindow();
}

void CByteFile::WriteThroughRuns(const long* plOffsets, long nRuns, long nRun, const BYTE* pBytes,
                                 BOOL bProtected) {
    if (nRuns <= 0 || nRun <= 0)
        return;
    CheckWritable();
    CWaitCursor wait;
    std::vector<WRITERUN> runs;
    AfxTranslateBadAlloc([&] { runs.reserve(size_t(nRuns)); });
    for (long i = 0; i < nRuns; ++i) runs.push_back({plOffsets[i], nRun, pBytes + i * nRun});
    WriteRuns(runs, bProtected);
    std::vector<long> inside;
    for (long i = 0; i < nRuns; ++i)
        ForEachChange(plOffsets[i], plOffsets[i] + nRun,
                      [&](long lOffset, BYTE) { inside.push_back(lOffset); });
    for (long lOffset : inside) m_changes.RemoveKey(lOffset);
    ReloadWindow();
}

void CByteFile::JournalOldBytes(CJournal& journal, const std::vector<WRITERUN>& runs) {
    std::vector<BYTE> old;
    for (size_t i = 0; i < runs.size();) {
        const WRITERUN& run = runs[i];
        if (run.lCount > kReadPiece) {
            old.resize(size_t(kReadPiece));
            for (long lDone = 0; lDone < run.lCount;) {
                const long n = std::min(kReadPiece, run.lCount - lDone);
                if (!ReadAt(run.lOffset + lDone, old.data(), n))
                    throw CFileChangedException();  // told by WriteRuns
                journal.AddRun(run.lOffset + lDone, old.data(), n);
                lDone += n;
            }
            ++i;
            continue;
        }
        const long lStart = run.lOffset;
        long lEnd = run.lOffset + run.lCount;
        size_t j = i + 1;
        while (j < runs.size() && runs[j].lOffset - lEnd <= kReadGap &&
               runs[j].lOffset + runs[j].lCount - lStart <= kReadPiece) {
            lEnd = runs[j].lOffset + runs[j].lCount;
            ++j;
        }
        old.resize(size_t(lEnd - lStart));
        if (!ReadAt(lStart, old.data(), lEnd - lStart))
            throw CFileChangedException();
        for (; i < j; ++i)
            journal.AddRun(runs[i].lOffset, old.data() + (runs[i].lOffset - lStart),
                           runs[i].lCount);
    }
}

void CByteFile::WriteRuns(const std::vector<WRITERUN>& runs, BOOL bProtected) {
    CWriteLock lock(*this);
    std::optional<CJournal> journal;
    if (bProtected) {
        journal.emplace(Identity());
        journal->Begin();
        try {
            JournalOldBytes(*journal, runs);
        } catch (const CFileChangedException&) {
            RefuseWrite(WriteRefusal(DiskChange::Length), nullptr);  // nothing written yet
        }
        journal->Commit();
        journal->Keep();
    }
    // Another program may change the file while we write: looked at before every run, since a
    // write past a new end would grow the file back with a hole, and before and after the
    // commit. Only a truncation landing between a look and the write itself can pass unseen.
    DiskChange change = DiskChange::None;
    BOOL bWrote = FALSE;
    try {
        for (const WRITERUN& run : runs) {
            if (FileLength(m_hFile) != m_lLength) {
                change = DiskChange::Length;
                break;
            }
            bWrote = TRUE;
            for (long lDone = 0; lDone < run.lCount;) {
                const long n = std::min(kWritePiece, run.lCount - lDone);
                Seek(run.lOffset + lDone, CFile::begin);
                WriteBytes(run.pNew + lDone, LONG(n));
                lDone += n;
            }
        }
        if (change == DiskChange::None)
            change = WriteRefusal(CompareWithDisk(FALSE));
        if (change == DiskChange::None) {
            if (FileDataCommit(m_hFile) != 0)
                CFileException::ThrowOsError(errno);
            // A change that came while the bytes went down is still undone: the journal
            // stays until here.
            change = WriteRefusal(CompareWithDisk(FALSE));
        }
    } catch (const CFileException& e) {
        // The file must not stay half old, half new: the old bytes go back. Should that fail
        // too, the journal stays, and opening the file again offers the same.
        const BOOL bBack = PutBackOldBytes(journal);
        KeepStampOfOurWrite();
        if (!bBack)
            throw CRollBackException(e, journal->Path());
        throw;
    }
    if (change != DiskChange::None) {
        // The stamp stays as it was: the change is the other program's, and later saves must
        // see it too.
        const BOOL bBack = PutBackOldBytes(journal);
        RefuseWrite(change, bBack ? nullptr : journal->Path().c_str(), bWrote && !journal);
    }
    m_stamp = ReadStamp();
    if (journal)
        journal->Remove();
}

BOOL CByteFile::PutBackOldBytes(std::optional<CJournal>& journal) {
    if (!journal)
        return TRUE;
    try {
        // Never past the end another program may have cut the file to.
        const long lNow = FileLength(m_hFile);
        RollBackJournal(journal->Path(), m_hFile, lNow >= 0 ? std::min(lNow, m_lLength) : 0);
        journal->Remove();
        return TRUE;
    } catch (const CFileException&) {
        return FALSE;
    }
}

JOURNALFILE CByteFile::Identity() const {
    JOURNALFILE file;
    file.dev = m_stamp.dev;
    file.ino = m_stamp.ino;
    file.lLength = m_lLength;
    file.strPath = m_strPath;
    return file;
}

void CByteFile::OfferRecovery(BOOL bReadOnly, LPCSTR pszName) {
    JOURNALRECORD record;
    if (!FindJournal(Identity(), record))
        return;
    if (bReadOnly) {
        ShowMessage(MB_ICONINFORMATION | MB_OK,
                    "The last save of %s did not finish.\nThe file is open read-only: nothing "
                    "can be put back now.",
                    pszName);
        return;
    }
    const int nAnswer = ShowMessage(MB_ICONQUESTION | MB_YESNO,
                                    "The last save of %s did not finish. Put back the bytes it "
                                    "had before that save?",
                                    pszName);
    {
        CWaitCursor wait;
        if (nAnswer == IDYES)
            RollBackJournal(record.strJournal, m_hFile, m_lLength);
        RemoveJournal(record.strJournal);
        m_stamp = ReadStamp();
        m_noticed = m_stamp;
        if (nAnswer == IDYES)
            ReloadWindow();
    }
}

void CByteFile::WriteBlock(const void* pBytes, LONG lCount) {
    CheckWritable();
    CWriteLock lock(*this);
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
    } catch (...) {
        // The window may hold bytes that are no longer the file's or pending (dropped changes,
        // a block written through): load it afresh, with the changes, on the next GetByte.
        m_lWindowStart = kNoWindow;
        throw;
    }
    ReloadWindow();
}

void CByteFile::ReloadWindow() {
    if (m_lWindowStart == kNoWindow)
        return;  // the next GetByte loads it
    try {
        BOOL bWhole;
        {
            CWaitCursor wait;
            bWhole = ReadAt(m_lWindowStart, m_pSpare, kWindowSize);
        }
        // Changes still pending (a save reloads before it empties the table) stay what
        // GetByte gives.
        ApplyChanges(m_pSpare, m_lWindowStart, m_lWindowStart, kWindowSize);
        std::swap(m_pWindow, m_pSpare);
        m_bWindowShort = !bWhole;
    } catch (...) {
        m_lWindowStart = kNoWindow;
        throw;
    }
}

void CByteFile::PutBytes(long lFirst, const BYTE* pBytes, long lCount) {
    constexpr long kPiece = 64 * 1024;
    std::vector<BYTE> disk(size_t(std::min(lCount, kPiece)));
    for (long lDone = 0; lDone < lCount;) {
        const long n = std::min(kPiece, lCount - lDone);
        ReadAt(lFirst + lDone, disk.data(), n);
        for (long i = 0; i < n; ++i) {
            const long lOffset = lFirst + lDone + i;
            const BYTE byte = pBytes[lDone + i];
            if (byte == disk[size_t(i)]) {
                m_changes.RemoveKey(lOffset);
                const unsigned long d = (unsigned long)lOffset - (unsigned long)m_lWindowStart;
                if (d < (unsigned long)kWindowSize)
                    m_pWindow[d] = byte;
            } else {
                SetByte(lOffset, byte);
            }
        }
        lDone += n;
    }
}
