/*
 * Keeps edits in a list with a cursor, m_nDone: steps below it can be undone, steps from it on
 * redone. A new edit first closes the open typing run and drops the redo steps, then stores its
 * old and new bytes in the record, on the heap or in the spill file. To undo, a caller peeks,
 * fetches the bytes, applies them and calls Undone; redo mirrors this. A failed spill write while
 * recording empties the whole history.
 */
#include "store/undo_history.h"

// platform
#include "platform/afx/exception.h"

// std
#include <cstring>

CUndoHistory::~CUndoHistory() {
    Clear();
}

// Step has no destructor, so heap bytes must be released here before a record goes. Zeroing nBits
// makes the kind inline, so a second call deletes nothing.
void CUndoHistory::Free(Step& s) {
    if (s.GetKind() == kHeap)
        delete[] s.pHeap;
    s.nBits = 0;
}

void CUndoHistory::DropRedo() {
    long lSpillFrom = -1;
    while (m_steps.size() > m_nDone) {
        Step& s = m_steps.back();
        // Overwritten on the way back, so it ends at the lowest dropped offset: with steps spilled
        // at 0, 200 and 500 and one done, the file is cut at 200.
        if (s.GetKind() == kSpill || s.GetKind() == kRuns)
            lSpillFrom = s.lSpillAt;
        Free(s);
        m_steps.pop_back();
    }
    // Spilled steps lie in the file in their order, so the first one dropped starts the tail.
    if (lSpillFrom >= 0)
        m_spill.Truncate(lSpillFrom);
}

void CUndoHistory::Clear() {
    // An open typing run is discarded here, not recorded as a step.
    m_run = Run();
    for (Step& s : m_steps) Free(s);
    m_steps.clear();
    m_steps.shrink_to_fit();
    m_nDone = 0;
    m_spill.Truncate(0);
}

BOOL CUndoHistory::Record(long lFirst, const BYTE* pOld, const BYTE* pNew, long lCount,
                          BOOL bWritten) {
    // Must precede DropRedo and the new step, so that earlier typing lands below this edit in the
    // list.
    EndRun();
    if (lCount <= 0)
        return TRUE;
    DropRedo();
    Step s{};
    s.lFirst = lFirst;
    uint64_t kind = kInline;
    // Both halves count: 32768 bytes make 65536 and stay on the heap, 32769 go to the spill file.
    if (bWritten || 2 * lCount > kMemoryLimit) {
        try {
            s.lSpillAt = m_spill.Append(pOld, lCount);
            m_spill.Append(pNew, lCount);
        } catch (const CFileException& e) {
            m_nSpillCause = e.m_cause;
            // With this edit missing, the older steps would no longer match the file's bytes, so
            // none may stay.
            Clear();
            return FALSE;
        }
        kind = kSpill;
    } else if (lCount * 2 > long(sizeof s.inline_)) {
        s.pHeap = AfxTranslateBadAlloc([&] { return new BYTE[size_t(2 * lCount)]; });
        std::memcpy(s.pHeap, pOld, size_t(lCount));
        std::memcpy(s.pHeap + lCount, pNew, size_t(lCount));
        kind = kHeap;
    } else {
        std::memcpy(s.inline_, pOld, size_t(lCount));
        std::memcpy(s.inline_ + lCount, pNew, size_t(lCount));
    }
    // The count takes the low 56 bits, the kind the two above, the written flag bit 63.
    s.nBits = uint64_t(lCount) | (kind << kKindShift) | (bWritten ? kWrittenBit : 0);
    try {
        m_steps.push_back(s);
    } catch (const std::bad_alloc&) {
        Free(s);
        AfxThrowMemoryException();
    }
    m_nDone = m_steps.size();
    return TRUE;
}

// Relies on SpillOldBytes having ended the run, dropped the redo steps and put lCount old bytes at
// lSpillAt. Nothing else may be appended in between, because the new bytes are later looked for at
// lSpillAt + lCount.
BOOL CUndoHistory::RecordWritten(long lFirst, long lSpillAt, const BYTE* pNew, long lCount) {
    Step s{};
    s.lFirst = lFirst;
    s.lSpillAt = lSpillAt;
    try {
        m_spill.Append(pNew, lCount);
    } catch (const CFileException& e) {
        m_nSpillCause = e.m_cause;
        Clear();
        return FALSE;
    }
    s.nBits = uint64_t(lCount) | (uint64_t(kSpill) << kKindShift) | kWrittenBit;
    try {
        m_steps.push_back(s);
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
    m_nDone = m_steps.size();
    return TRUE;
}

BOOL CUndoHistory::RecordTyped(long lOffset, BYTE old, BYTE byte, BOOL bHexPane, DWORD dwTime) {
    Run& r = m_run;
    // The unsigned difference stays right when the tick count wraps. A run of 3 bytes from 100
    // takes offsets 100 to 103: 103 extends it, 100 to 102 retype a byte.
    const bool bGoesOn = r.bOpen && r.bHexPane == bHexPane &&
                         DWORD(dwTime - r.dwLast) < kRunPause && lOffset >= r.lFirst &&
                         lOffset <= r.lFirst + long(r.now.size());
    if (!bGoesOn) {
        EndRun();
        DropRedo();
        r.bOpen = true;
        r.bHexPane = bHexPane;
        r.lFirst = lOffset;
    }
    r.dwLast = dwTime;
    const size_t i = size_t(lOffset - r.lFirst);
    AfxTranslateBadAlloc([&] {
        if (i == r.now.size()) {
            r.old.push_back(old);
            r.now.push_back(byte);
        } else {
            // The old byte stays as first recorded, since undo must restore what stood there
            // before the run.
            r.now[i] = byte;
        }
    });
    return TRUE;
}

void CUndoHistory::EndRun() {
    if (!m_run.bOpen)
        return;
    Run run = std::move(m_run);
    // Reset before Record, which calls EndRun itself and would otherwise recurse without end.
    m_run = Run();
    Record(run.lFirst, run.old.data(), run.now.data(), long(run.now.size()), FALSE);
}

BOOL CUndoHistory::RecordRuns(const long* plOffsets, long nRuns, long nRun, const BYTE* pOld,
                              const BYTE* pNew, BOOL bWritten) {
    EndRun();
    if (nRuns <= 0 || nRun <= 0)
        return TRUE;
    DropRedo();
    Step s{};
    s.lFirst = plOffsets[0];
    // The span from first to last run, not the number of stored bytes: offsets 10 to 99997 with
    // runs of 3 give 99990.
    const long lHull = plOffsets[nRuns - 1] + nRun - plOffsets[0];
    const long lHeader[2] = {nRuns, nRun};
    try {
        s.lSpillAt = m_spill.Append(reinterpret_cast<const BYTE*>(lHeader), long(sizeof lHeader));
        m_spill.Append(reinterpret_cast<const BYTE*>(plOffsets), nRuns * long(sizeof(long)));
        m_spill.Append(pOld, nRuns * nRun);
        m_spill.Append(pNew, nRuns * nRun);
    } catch (const CFileException& e) {
        m_nSpillCause = e.m_cause;
        Clear();
        return FALSE;
    }
    s.nBits = uint64_t(lHull) | (uint64_t(kRuns) << kKindShift) | (bWritten ? kWrittenBit : 0);
    return Push(s);
}

BOOL CUndoHistory::Push(Step& s) {
    try {
        m_steps.push_back(s);
    } catch (const std::bad_alloc&) {
        Free(s);
        AfxThrowMemoryException();
    }
    m_nDone = m_steps.size();
    return TRUE;
}

// For runs the count and length are read back from the spill file, so even a peek can touch the
// disk.
CUndoHistory::STEP CUndoHistory::Describe(const Step& s) const {
    STEP step{s.lFirst, s.Count(), s.Written()};
    if (s.GetKind() == kRuns) {
        long lHeader[2];
        m_spill.Read(s.lSpillAt, reinterpret_cast<BYTE*>(lHeader), long(sizeof lHeader));
        step.nRuns = lHeader[0];
        step.nRun = lHeader[1];
    }
    return step;
}

BOOL CUndoHistory::PeekUndo(STEP& step) {
    // Turns open typing into the top step, so that m_nDone counts it. The Get functions do no such
    // check and need a peek that returned TRUE first.
    EndRun();
    if (m_nDone == 0)
        return FALSE;
    step = Describe(m_steps[m_nDone - 1]);
    return TRUE;
}

BOOL CUndoHistory::PeekRedo(STEP& step) {
    EndRun();
    if (m_nDone >= m_steps.size())
        return FALSE;
    step = Describe(m_steps[m_nDone]);
    return TRUE;
}

void CUndoHistory::ReadRuns(const Step& s, BOOL bNew, long* plOffsets, BYTE* pBytes) const {
    const STEP step = Describe(s);
    const long lOffsets = s.lSpillAt + 2 * long(sizeof(long));
    const long lBytes = step.nRuns * step.nRun;
    m_spill.Read(lOffsets, reinterpret_cast<BYTE*>(plOffsets), step.nRuns * long(sizeof(long)));
    // With 8-byte longs, 4 runs of 3 bytes have offsets at +16, old bytes at +48 and new bytes at
    // +60.
    const long lOld = lOffsets + step.nRuns * long(sizeof(long));
    m_spill.Read(lOld + (bNew ? lBytes : 0), pBytes, lBytes);
}

void CUndoHistory::GetUndoRuns(long* plOffsets, BYTE* pBytes) const {
    ReadRuns(m_steps[m_nDone - 1], FALSE, plOffsets, pBytes);
}

void CUndoHistory::GetRedoRuns(long* plOffsets, BYTE* pBytes) const {
    ReadRuns(m_steps[m_nDone], TRUE, plOffsets, pBytes);
}

void CUndoHistory::Read(const Step& s, BOOL bNew, BYTE* pDest) const {
    // Serves as both the length and the distance from the old bytes to the new ones.
    const long n = s.Count();
    switch (s.GetKind()) {
        case kInline:
            std::memcpy(pDest, s.inline_ + (bNew ? n : 0), size_t(n));
            break;
        case kHeap:
            std::memcpy(pDest, s.pHeap + (bNew ? n : 0), size_t(n));
            break;
        case kSpill:
            m_spill.Read(s.lSpillAt + (bNew ? n : 0), pDest, n);
            break;
        case kRuns:
            // Its bytes are read run by run (ReadRuns).
            break;
    }
}

void CUndoHistory::GetUndoBytes(BYTE* pDest) const {
    Read(m_steps[m_nDone - 1], FALSE, pDest);
}

void CUndoHistory::GetRedoBytes(BYTE* pDest) const {
    Read(m_steps[m_nDone], TRUE, pDest);
}

// Only the cursor moves; the step keeps its bytes for a redo until a new edit drops it.
void CUndoHistory::Undone() {
    if (m_nDone > 0)
        --m_nDone;
}

void CUndoHistory::Redone() {
    if (m_nDone < m_steps.size())
        ++m_nDone;
}

size_t CUndoHistory::MemoryBytes() const {
    // Inline bytes are already within sizeof(Step); heap steps add their old and new halves below.
    size_t n = m_steps.size() * sizeof(Step) + m_run.old.capacity() + m_run.now.capacity();
    for (const Step& s : m_steps)
        if (s.GetKind() == kHeap)
            n += size_t(2 * s.Count());
    return n;
}
