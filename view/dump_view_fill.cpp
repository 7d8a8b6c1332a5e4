// Fill and save selection as: the selection's bytes replaced by a repeated pattern, or
// written out to a file of their own.

#include "view/dump_view.h"

// program
#include "store/message.h"
#include "store/span_export.h"
#include "view/checksum_dialog.h"
#include "view/fill_dialog.h"

// platform
#include "platform/afx/wait_cursor.h"
#include "platform/commdlg/commdlg.h"

// std
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

void CDumpView::FillSelection(const BYTE* pPattern, int nPatternLength) {
    long lFirst, lLast;
    if (nPatternLength < 1 || !GetSelection(&lFirst, &lLast))
        return;
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return;
    }
    const long lCount = std::min(lLast, m_file.m_lLength - 1) - lFirst + 1;
    if (lCount <= 0)
        return;
    // The whole run is made first: the journal and the undo history take it as one step.
    std::vector<BYTE> bytes;
    try {
        bytes.resize(size_t(lCount));
    } catch (const std::bad_alloc&) {
        ShowMessage(MB_ICONEXCLAMATION, "Not enough memory to fill %ld bytes", lCount);
        return;
    }
    for (long i = 0, k = 0; i < lCount; ++i) {
        bytes[size_t(i)] = pPattern[k];
        if (++k == nPatternLength)
            k = 0;
    }
    PasteBytes(lFirst, bytes.data(), lCount);
}

void CDumpView::SaveSelectionAs() {
    long lFirst, lLast;
    if (!GetSelection(&lFirst, &lLast))
        return;
    char szFile[256] = "";
    OPENFILENAME ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = "Todos los archivos (*.*)\0*.*\0";
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = sizeof szFile;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetSaveFileName(&ofn))
        return;
    if (IsSameFile(m_path, szFile)) {
        ShowMessage(MB_ICONEXCLAMATION,
                    "The selection cannot be saved over the file it comes from");
        return;
    }
    try {
        CWaitCursor wait;
        ExportSpan(m_file, lFirst, std::min(lLast, m_file.m_lLength - 1) - lFirst + 1, szFile);
    } catch (const CFileException& e) {
        ReportFileError(szFile, e);
    }
}

void CDumpView::Fill() {
    long lFirst, lLast;
    if (!GetSelection(&lFirst, &lLast))
        return;
    if (m_readOnly) {
        ShowMessage(MB_ICONINFORMATION, "This is a read-only file");
        return;
    }
    CFillDialog dialog(lLast - lFirst + 1);
    if (dialog.DoModal() != IDOK)
        return;
    FillSelection(dialog.m_pattern, dialog.m_nLength);
}

void CDumpView::ShowChecksum() {
    long lFirst = 0, lLast = m_file.m_lLength - 1;
    const BOOL bSelection = GetSelection(&lFirst, &lLast);
    lLast = std::min(lLast, m_file.m_lLength - 1);
    CChecksumDialog dialog(m_file, m_path, lFirst, lLast - lFirst + 1, bSelection);
    dialog.DoModal();
}
