// Find all and replace: the view as the dialogs' target, the marks of the listed matches, and
// replace all as one edit.

#include "view/dump_view.h"

// program
#include "search/find_all_dialog.h"
#include "search/replace_all.h"
#include "search/replace_dialog.h"
#include "store/file_error_text.h"
#include "store/message.h"
#include "view/dump_view_protected.h"

// platform
#include "platform/afx/wait_cursor.h"

// std
#include <algorithm>

namespace {

class CViewTarget : public CFindTarget {
public:
    explicit CViewTarget(CDumpView& view) : m_view(view), m_hView(view.GetSafeHwnd()) {}

    BOOL IsGone() const override {
        return m_hView && (!::IsWindow(m_hView) || CWnd::FromHandlePermanent(m_hView) != &m_view);
    }
    CByteFile& File() override { return m_view.m_file; }
    LPCSTR GetPath() const override { return m_view.m_path; }
    BOOL IsReadOnly() const override { return m_view.m_readOnly; }
    BOOL GetSelection(long* plFirst, long* plLast) const override {
        return m_view.GetSelection(plFirst, plLast);
    }
    long GetCaretOffset() const override { return m_view.m_caretOffset; }
    void SelectMatch(long lOffset, long lCount) override {
        const long lLast = std::min(lOffset + lCount, m_view.m_file.m_lLength) - 1;
        m_view.m_extending = FALSE;
        m_view.MoveCaret(lOffset, 0, m_view.m_hexPane);
        m_view.m_extending = TRUE;
        m_view.MoveCaret(lLast, 0, m_view.m_hexPane);
        m_view.m_extending = FALSE;
    }
    void ShowMatches(const CMatchList* pList) override { m_view.ShowMatches(pList); }
    void ReplaceMatch(long lOffset, const BYTE* pNew, long lCount) override {
        m_view.ReplaceBytes(lOffset, pNew, lCount);
        if (m_view.GetSafeHwnd())
            m_view.UpdateWindow();
    }
    BOOL ReplaceAll(const CMatchList& list, const BYTEPATTERN& replacement) override {
        return m_view.ReplaceMatches(list, replacement);
    }

private:
    CDumpView& m_view;
    HWND m_hView;
};

}  // namespace

void CDumpView::FindAll() {
    CViewTarget target(*this);
    CFindAllDialog dialog(target);
    dialog.DoModal();
}

void CDumpView::Replace() {
    CViewTarget target(*this);
    CReplaceDialog dialog(target);
    dialog.DoModal();
}

void CDumpView::ShowMatches(const CMatchList* pMatches) {
    if (pMatches == m_pMatches && !pMatches)
        return;
    m_pMatches = pMatches;
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
}

BOOL CDumpView::ReplaceMatches(const CMatchList& list, const BYTEPATTERN& replacement) {
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return FALSE;
    }
    if (list.GetCount() == 0 || replacement.nCount != list.GetLength())
        return FALSE;
    const BOOL bDirect = ReplacementBytes(list, replacement) > kReplaceDirectLimit;
    if (bDirect && ShowMessage(MB_ICONEXCLAMATION | MB_OKCANCEL,
                               "The changes will be immediately written to disk.") != IDOK)
        return FALSE;
    // As a large paste does: what is pending goes to the disk first, so that nothing pending
    // lies under bytes written past it.
    if (bDirect && m_file.HasChanges() && !SaveFile())
        return FALSE;

    REPLACEMENT r;
    try {
        CWaitCursor wait;
        CollectReplacement(m_file, list, replacement, r);
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    }
    const long nRuns = long(r.offsets.size());
    BOOL bDone = TRUE;
    if (bDirect) {
        bDone = RunProtected([&](BOOL bProtected) {
            CWaitCursor wait;
            m_file.WriteThroughRuns(r.offsets.data(), nRuns, r.nRun, r.now.data(), bProtected);
        });
    } else {
        CWaitCursor wait;
        PutReplacementPending(m_file, r);
    }
    // One step of the history, however many matches.
    if (bDone) {
        if (!m_file.m_history.RecordRuns(r.offsets.data(), nRuns, r.nRun, r.old.data(),
                                         r.now.data(), bDirect))
            ShowMessage(MB_ICONEXCLAMATION | MB_OK,
                        "The undo history of %s was emptied: its spill file %s cannot be "
                        "written (%s).",
                        m_path, m_file.m_history.SpillPath().c_str(),
                        FileErrorCauseText(m_file.m_history.SpillError()));
    }
    if (m_hWnd) {
        Invalidate(FALSE);
        UpdateWindow();
    }
    return bDone;
}
