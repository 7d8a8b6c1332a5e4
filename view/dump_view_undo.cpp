// The undo history from the view: recording edits as steps, writing straight into the file as
// a step, and taking steps back and doing them again.

#include "view/dump_view.h"

// program
#include "view/dump_view_protected.h"

// std
#include <algorithm>
#include <vector>

void CDumpView::RecordStep(long lFirst, const BYTE* pOld, const BYTE* pNew, long lCount,
                           BOOL bWritten) {
    if (!m_file.m_history.Record(lFirst, pOld, pNew, lCount, bWritten))
        ReportHistoryEmptied();
}

void CDumpView::ReportHistoryEmptied() {
    ShowMessage(MB_ICONEXCLAMATION | MB_OK,
                "The undo history of %s was emptied: its spill file %s cannot be written (%s).",
                m_path, m_file.m_history.SpillPath().c_str(),
                FileErrorCauseText(m_file.m_history.SpillError()));
}

BOOL CDumpView::WriteThroughBytes(long lFirst, const BYTE* pBytes, long lCount) {
    lCount = std::min(lCount, m_file.m_lLength - lFirst);
    if (lFirst < 0 || lCount <= 0)
        return FALSE;
    if (m_file.HasChanges() && !SaveFile())
        return FALSE;
    // The old bytes go to the spill file piece by piece before the write, never held whole.
    long lSpillAt;
    try {
        lSpillAt = m_file.m_history.SpillOldBytes(
            lCount, [&](long lDone, BYTE* p, long n) { m_file.ReadSpan(lFirst + lDone, n, p); });
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    }
    if (lSpillAt < 0)
        ReportHistoryEmptied();
    const BOOL bDone = RunProtected(
        [&](BOOL bProtected) { m_file.WriteThrough(lFirst, pBytes, lCount, bProtected); });
    if (lSpillAt >= 0) {
        if (!bDone)
            m_file.m_history.DropSpilled(lSpillAt);
        else if (!m_file.m_history.RecordWritten(lFirst, lSpillAt, pBytes, lCount))
            ReportHistoryEmptied();
    }
    if (m_hWnd)
        Invalidate(FALSE);
    // Told even after a failure: part of the block may have reached the disk.
    NotifyBytesChanged(lFirst, lFirst + lCount);
    return bDone;
}

void CDumpView::UndoLastChange() {
    TakeHistoryStep(TRUE);
}

void CDumpView::RedoLastChange() {
    TakeHistoryStep(FALSE);
}

void CDumpView::TakeHistoryStep(BOOL bUndo) {
    CUndoHistory::STEP step;
    if (!(bUndo ? m_file.m_history.PeekUndo(step) : m_file.m_history.PeekRedo(step)))
        return;
    BOOL bDone;
    if (step.bWritten) {
        if (ShowMessage(MB_ICONEXCLAMATION | MB_OKCANCEL,
                        "The changes will be immediately written to disk.") != IDOK)
            return;
        // As for the paste the step was: what is pending goes to the disk first.
        if (m_file.HasChanges() && !SaveFile())
            return;
        bDone = RunProtected([&](BOOL bProtected) { m_file.TakeStep(bUndo, bProtected); });
    } else {
        bDone = RunProtected([&](BOOL) { m_file.TakeStep(bUndo, TRUE); });
    }
    if (m_hWnd)
        Invalidate(FALSE);
    NotifyBytesChanged(step.lFirst, step.lFirst + step.lCount);
    if (!bDone)
        return;

    const long lLast = std::min(step.lFirst + step.lCount, m_file.m_lLength) - 1;
    const BOOL bWasExtending = m_extending;
    m_extending = FALSE;
    MoveCaret(lLast, 0, m_hexPane);
    if (lLast > step.lFirst) {
        m_extending = TRUE;
        MoveCaret(step.lFirst, 0, m_hexPane);
    }
    m_extending = bWasExtending;
    if (m_hWnd)
        UpdateWindow();
}
