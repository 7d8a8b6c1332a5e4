// CByteFile: taking a step of the history back and doing it again.

#include "store/byte_file.h"

// platform
#include "platform/afx/exception.h"

// std
#include <vector>

// Peeks at the next step to undo or redo, fetches its bytes from the history and applies them, as
// scattered runs here or as one span in TakeSpanStep. Returns FALSE, leaving pStep untouched, when
// there is no step.
BOOL CByteFile::TakeStep(BOOL bUndo, BOOL bProtected, CUndoHistory::STEP* pStep) {
    CUndoHistory::STEP step;
    if (!(bUndo ? m_history.PeekUndo(step) : m_history.PeekRedo(step)))
        return FALSE;
    if (step.nRuns > 0) {
        std::vector<long> offsets;
        std::vector<BYTE> bytes;
        AfxTranslateBadAlloc([&] {
            offsets.resize(size_t(step.nRuns));
            bytes.resize(size_t(step.nRuns * step.nRun));
        });
        if (bUndo)
            m_history.GetUndoRuns(offsets.data(), bytes.data());
        else
            m_history.GetRedoRuns(offsets.data(), bytes.data());
        // A step that had reached the disk is reversed on disk; otherwise PutBytes only adjusts
        // pending changes, dropping those that equal the disk's byte.
        if (step.bWritten) {
            WriteThroughRuns(offsets.data(), step.nRuns, step.nRun, bytes.data(), bProtected);
        } else {
            // Runs lie packed back to back: with nRun 4, run 2 starts at byte 8.
            for (long i = 0; i < step.nRuns; ++i)
                PutBytes(offsets[size_t(i)], bytes.data() + i * step.nRun, step.nRun);
        }
    } else {
        TakeSpanStep(step, bUndo, bProtected);
    }
    // Told last, so an exception while applying leaves the history unmoved.
    if (bUndo)
        m_history.Undone();
    else
        m_history.Redone();
    if (pStep)
        *pStep = step;
    return TRUE;
}

void CByteFile::TakeSpanStep(const CUndoHistory::STEP& step, BOOL bUndo, BOOL bProtected) {
    std::vector<BYTE> bytes;
    AfxTranslateBadAlloc([&] { bytes.resize(size_t(step.lCount)); });
    if (bUndo)
        m_history.GetUndoBytes(bytes.data());
    else
        m_history.GetRedoBytes(bytes.data());
    if (step.bWritten)
        WriteThrough(step.lFirst, bytes.data(), step.lCount, bProtected);
    else
        PutBytes(step.lFirst, bytes.data(), step.lCount);
}
