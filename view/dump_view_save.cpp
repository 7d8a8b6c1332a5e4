// Edits, saving and discarding the pending changes, and the question asked before a window
// closes.

#include "view/dump_view.h"

// program
#include "store/message.h"
#include "view/dump_view_protected.h"

// std
#include <vector>

// std
#include <algorithm>

BOOL CDumpView::SaveFile() {
    if (!RunProtected([this](BOOL bProtected) { m_file.SaveChanges(bProtected); }))
        return FALSE;
    // The changed-byte colour goes with the next paint.
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

void CDumpView::ReplaceBytes(long lFirst, const BYTE* pBytes, long lCount) {
    std::vector<BYTE> old;
    AfxTranslateBadAlloc([&] { old.resize(size_t(lCount)); });
    m_file.ReadSpan(lFirst, lCount, old.data());
    RecordStep(lFirst, old.data(), pBytes, lCount, FALSE);
    for (long i = 0; i < lCount; ++i) m_file.SetByte(lFirst + i, pBytes[i]);
    if (m_hWnd)
        Invalidate(FALSE);
    NotifyBytesChanged(lFirst, lFirst + lCount);
}

void CDumpView::DiscardChanges() {
    if (!m_file.HasChanges())
        return;
    if (ShowMessage(MB_ICONQUESTION | MB_YESNO,
                    "All the changes made to the file will be discarded. Proceed?") != IDYES)
        return;
    if (m_pfnBytesChanged)
        m_file.ForEachChange(0, m_file.m_lLength,
                             [&](long lOffset, BYTE) { NotifyBytesChanged(lOffset, lOffset + 1); });
    // Invalidated first: should the reload fail, the dropped bytes still leave the screen,
    // and the window is read afresh when the paint asks for its bytes.
    if (m_hWnd)
        Invalidate(FALSE);
    m_file.m_history.Clear();
    m_file.DiscardChanges();
    if (m_hWnd)
        UpdateWindow();
}

BOOL CDumpView::ReloadFile() {
    if (m_file.HasChanges() &&
        ShowMessage(MB_ICONQUESTION | MB_YESNO,
                    "File %s has changes that are not saved.\nDiscard them and read the file "
                    "again from the disk?",
                    m_path) != IDYES)
        return FALSE;
    CFileException error(CFileException::none, -1);
    BOOL bReadOnly = m_readOnly;
    try {
        BOOL bRead = m_file.Reload(bReadOnly, &error);
        if (!bRead && !bReadOnly && error.m_cause == CFileException::accessDenied) {
            bReadOnly = TRUE;
            bRead = m_file.Reload(TRUE, &error);
        }
        if (!bRead) {
            if (error.m_cause == CFileException::none)
                ShowMessage(MB_ICONEXCLAMATION, "File %s is zero bytes long", m_path);
            else
                ReportFileError(m_path, error);
            return FALSE;
        }
    } catch (const CFileException& e) {
        ReportFileError(m_path, e);
        return FALSE;
    }
    m_readOnly = bReadOnly;
    // The caret stays where it was as far as the file still reaches; the selection goes.
    const long lLast = m_file.m_lLength - 1;
    m_caretOffset = std::min(m_caretOffset, lLast);
    m_anchorOffset = m_caretOffset;
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CDumpView::QueryClose(LPCSTR pszCaption) {
    if (!m_file.HasChanges())
        return TRUE;
    int nAnswer = ShowMessage(MB_ICONQUESTION | MB_YESNOCANCEL,
                              "File %s has been changed.\nSave changes to disk?", pszCaption);
    if (nAnswer == IDCANCEL)
        return FALSE;
    // A save that fails is reported and keeps the window, with every change, for the user to
    // act on. One that succeeds leaves no red marks, should another window refuse to close.
    if (nAnswer == IDYES)
        return SaveFile();
    return TRUE;
}
