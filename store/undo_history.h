#pragma once
// CUndoHistory: the edits of one file as steps, each the bytes a run of the file had before
// it and after it, for taking them back one at a time and doing them again. A step costs a
// record of 24 bytes and its bytes: in the record itself up to 4 bytes, in memory up to 64 KiB,
// beyond that (and always for a step written straight into the file) in a spill file on disk.
//
// A step may also be many runs of one length at ascending offsets, a replace all: then the
// offsets and the bytes are all in the spill file, and the record alone stays in memory.
//
// A run of typing is one step while it goes on: the view says when the caret moved by other
// means; a change of pane or a second without a key ends it here.

// program
#include "store/spill_file.h"

// platform
#include "platform/afx/exception.h"
#include "platform/kernel/win_types.h"

// std
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CUndoHistory {
public:
    // Typing keys further apart than this (in milliseconds) are two steps.
    static constexpr DWORD kRunPause = 1000;
    // The most bytes (old and new together) a step keeps in memory.
    static constexpr long kMemoryLimit = 64 * 1024;

    struct STEP {
        long lFirst;
        long lCount;     // for runs, from the first run's start to the last one's end
        BOOL bWritten;   // the step went straight into the file
        long nRuns = 0;  // runs of nRun bytes each; 0 for a step of one span
        long nRun = 0;
    };

    CUndoHistory() = default;
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    BOOL CanUndo() const { return m_run.bOpen || m_nDone > 0; }
    BOOL CanRedo() const { return !m_run.bOpen && m_nDone < m_steps.size(); }
    // Steps that can be taken back, the open run of typing included.
    long GetUndoCount() const { return long(m_nDone) + (m_run.bOpen ? 1 : 0); }

    // An edit of lCount bytes at lFirst, from pOld to pNew, as one step; the steps that could
    // have been done again go. FALSE when its bytes could not be kept (the spill file could
    // not be written): the history is then empty, and SpillError says why.
    BOOL Record(long lFirst, const BYTE* pOld, const BYTE* pNew, long lCount, BOOL bWritten);
    // An edit of nRuns runs of nRun bytes at the ascending offsets plOffsets, from pOld to pNew
    // (nRun bytes a run, in the runs' order), as one step. FALSE as for Record.
    BOOL RecordRuns(const long* plOffsets, long nRuns, long nRun, const BYTE* pOld,
                    const BYTE* pNew, BOOL bWritten);
    // A step written straight into the file, in two halves so that its old bytes never need
    // to be held whole: SpillOldBytes, before the write, puts them in the spill file as
    // readOld(lDone, pDest, n) gives them piece by piece, and returns where they start (-1 when
    // the spill file cannot be written: the history is then empty). After the write,
    // RecordWritten makes the step of them and the new bytes; after a failed write,
    // DropSpilled forgets them. The steps that could have been done again go at once.
    template <class ReadOld>
    long SpillOldBytes(long lCount, ReadOld readOld);
    BOOL RecordWritten(long lFirst, long lSpillAt, const BYTE* pNew, long lCount);
    void DropSpilled(long lSpillAt) { m_spill.Truncate(lSpillAt); }
    // One typed byte, old to byte, at lOffset: it goes on with the open run when that is in
    // the same pane, less than kRunPause before dwTime, and lOffset lies in or just after it.
    BOOL RecordTyped(long lOffset, BYTE old, BYTE byte, BOOL bHexPane, DWORD dwTime);
    // The open run of typing, if any, is over.
    void EndRun();

    // The step an undo would take back, or a redo do again. The open run is ended first.
    BOOL PeekUndo(STEP& step);
    BOOL PeekRedo(STEP& step);
    // The old bytes of the step PeekUndo gives, the new bytes of the one PeekRedo gives.
    // Raises CFileException when the spill file cannot be read.
    void GetUndoBytes(BYTE* pDest) const;
    void GetRedoBytes(BYTE* pDest) const;
    // The offsets and the old (or new) bytes of the runs of the step PeekUndo (or PeekRedo)
    // gives, when it has runs: STEP::nRuns offsets and nRuns * nRun bytes. Raises
    // CFileException when the spill file cannot be read.
    void GetUndoRuns(long* plOffsets, BYTE* pBytes) const;
    void GetRedoRuns(long* plOffsets, BYTE* pBytes) const;
    // The step was taken back, or done again.
    void Undone();
    void Redone();

    void Clear();

    // Memory the records and their bytes hold, the spill file not included.
    size_t MemoryBytes() const;
    // The spill file and the cause of the last failure to write it.
    std::string SpillPath() { return m_spill.Path(); }
    int SpillError() const { return m_nSpillCause; }

private:
    enum Kind : uint64_t { kInline = 0, kHeap = 1, kSpill = 2, kRuns = 3 };
    static constexpr int kKindShift = 56;
    static constexpr uint64_t kWrittenBit = uint64_t(1) << 63;
    static constexpr uint64_t kCountMask = (uint64_t(1) << kKindShift) - 1;

    struct Step {
        long lFirst;
        uint64_t nBits;  // count, kind and the written flag
        union {
            BYTE inline_[8];  // old bytes, then new bytes
            BYTE* pHeap;      // old bytes, then new bytes
            long lSpillAt;    // old bytes, then new bytes, in the spill file; for runs, their
                              // count and length, offsets, old bytes, new bytes
        };
        long Count() const { return long(nBits & kCountMask); }
        Kind GetKind() const { return Kind((nBits >> kKindShift) & 3); }
        BOOL Written() const { return (nBits & kWrittenBit) != 0; }
    };
    static_assert(sizeof(Step) == 24);

    void Read(const Step& s, BOOL bNew, BYTE* pDest) const;
    void ReadRuns(const Step& s, BOOL bNew, long* plOffsets, BYTE* pBytes) const;
    STEP Describe(const Step& s) const;
    // Puts a made step at the end, the steps that could have been done again gone first.
    BOOL Push(Step& s);
    void Free(Step& s);
    void DropRedo();

    std::deque<Step> m_steps;
    size_t m_nDone = 0;  // steps before this one are done; from it on they were taken back
    CSpillFile m_spill;
    int m_nSpillCause = 0;

    struct Run {
        bool bOpen = false;
        BOOL bHexPane = FALSE;
        long lFirst = 0;
        DWORD dwLast = 0;
        std::vector<BYTE> old, now;
    } m_run;
};

template <class ReadOld>
long CUndoHistory::SpillOldBytes(long lCount, ReadOld readOld) {
    EndRun();
    DropRedo();
    constexpr long kPiece = 4L << 20;
    const long lSpillAt = m_spill.Size();
    std::vector<BYTE> piece(size_t(std::min(kPiece, lCount)));
    for (long lDone = 0; lDone < lCount;) {
        const long n = std::min(kPiece, lCount - lDone);
        try {
            readOld(lDone, piece.data(), n);
        } catch (...) {
            // A read that fails is the caller's to report: nothing of it stays here.
            m_spill.Truncate(lSpillAt);
            throw;
        }
        try {
            m_spill.Append(piece.data(), n);
        } catch (const CFileException& e) {
            m_nSpillCause = e.m_cause;
            Clear();
            return -1;
        }
        lDone += n;
    }
    return lSpillAt;
}
