// Comparing two document windows: the dialog that chooses them, ending the comparison, and
// the next and previous difference.

#include "shell/editor_frame.h"

// program
#include "shell/compare_dialog.h"
#include "shell/compare_session.h"
#include "shell/dump_frame.h"

void CEditorFrame::OnWindowCompare() {
    if (!g_pActiveDoc)
        return;
    CCompareDialog dialog(GetDocumentWindows(), g_pActiveDoc->GetSafeHwnd());
    const int nResult = dialog.DoModal();
    if (nResult != IDOK && nResult != CCompareDialog::kOpenFile)
        return;
    const HWND hFirst = dialog.m_hFirst;
    HWND hSecond = dialog.m_hSecond;
    if (nResult == CCompareDialog::kOpenFile) {
        const CDumpFrame* pBefore = g_pActiveDoc;
        OpenDocument(dialog.m_strPath.c_str(), FALSE);
        // A failed opening was told and leaves the active window as it was.
        if (g_pActiveDoc == pBefore || !g_pActiveDoc)
            return;
        hSecond = g_pActiveDoc->GetSafeHwnd();
    }
    auto* pFirst = dynamic_cast<CDumpFrame*>(CWnd::FromHandlePermanent(hFirst));
    auto* pSecond = dynamic_cast<CDumpFrame*>(CWnd::FromHandlePermanent(hSecond));
    if (pFirst && pSecond && pFirst != pSecond)
        CCompareSession::Begin(pFirst, pSecond);
}

void CEditorFrame::OnWindowEndCompare() {
    CCompareSession::End();
}

void CEditorFrame::OnNextDifference() {
    CCompareSession* pSession = CCompareSession::Current();
    if (pSession && pSession->Involves(g_pActiveDoc))
        pSession->GoToDifference(g_pActiveDoc, TRUE);
}

void CEditorFrame::OnPreviousDifference() {
    CCompareSession* pSession = CCompareSession::Current();
    if (pSession && pSession->Involves(g_pActiveDoc))
        pSession->GoToDifference(g_pActiveDoc, FALSE);
}
