// The view's print command: the print loop over the dump lines of the file or the selection.

#include "view/dump_view.h"

// program
#include "print/print_abort_dialog.h"
#include "print/print_job.h"
#include "store/message.h"
#include "view/dump_line.h"

// platform
#include "platform/gdi/printer.h"

namespace {

// Opens the print dialog with "Selection" offered only when there is one; FALSE when the user
// cancels it.
BOOL AskToPrint(CPrintJob* pJob, BOOL bSelection) {
    PRINTDLG& pd = pJob->m_printDlg.m_pd;
    pd.Flags &= ~PD_PRINTSETUP;
    pd.Flags |= PD_RETURNDC;
    if (bSelection) {
        pd.Flags |= PD_SELECTION;
        pd.Flags &= ~PD_NOSELECTION;
    } else {
        pd.Flags &= ~PD_SELECTION;
        pd.Flags |= PD_NOSELECTION;
    }
    return pJob->m_printDlg.DoModal() != IDCANCEL;
}

// Prints the dump lines from lStart (a line's first byte) up to lEnd, page after page, until
// the range is done, the user cancels or the printer fails.
void PrintLines(CPrintJob* pJob, CByteFile& file, LPCSTR pszPath, const DumpLayout& layout,
                long lStart, long lEnd) {
    HDC hDC = pJob->m_pDC->GetSafeHdc();
    const int nLineHeight = HIWORD(::GetTextExtent(hDC, "CC", 2));
    const int nLinesPerPage = nLineHeight > 0 ? ::GetDeviceCaps(hDC, VERTRES) / nLineHeight : 0;
    // A printer that gives no usable line height cannot print a page: that is a failure.
    if (nLinesPerPage <= 0) {
        ::AbortDoc(hDC);
        return;
    }
    int y = 0, nLine = 0, nPage = 1;
    char szLine[kDumpLineMaxColumns + 1];
    // Bytes another program cut off the file read as zeros; printed, they would pass for
    // the file's own.
    auto bShortened = [&] {
        if (!file.WindowHasMissingBytes() &&
            file.CompareWithDisk(FALSE) != CByteFile::DiskChange::Length)
            return false;
        ::AbortDoc(hDC);
        pJob->SetFailure("The file was changed by another program.");
        file.TellOutsideChange();
        return true;
    };
    if (bShortened())
        return;
    for (long lPos = lStart; lPos < lEnd && !pJob->m_bCancel;) {
        // The next page starts only once a line is there for it, so a range that fills its
        // last page exactly leaves no empty page behind.
        if (nLine == nLinesPerPage) {
            if (::EndPage(hDC) < 0 || ::StartPage(hDC) < 0) {
                // The document lacks pages from here on: it is not to look complete.
                ::AbortDoc(hDC);
                return;
            }
            if (bShortened())
                return;
            nLine = 0;
            y = 0;
            ++nPage;
            ::SetDlgItemInt(pJob->m_hWndAbort, kIdPrintPage, UINT(nPage), TRUE);
        }
        try {
            lPos = BuildDumpLine(szLine, layout, file, lPos, lEnd);
        } catch (const CFileException& e) {
            ReportFileError(pszPath, e);
            return;
        }
        if (file.WindowHasMissingBytes() && bShortened())
            return;
        ::TextOut(hDC, 0, y, szLine, layout.Columns());
        y += nLineHeight;
        ++nLine;
    }
}

}  // namespace

void CDumpView::PrintFile() {
    CPrintJob* pJob = g_pPrintJob;
    if (!pJob)
        return;
    char szCaption[265] = "";
    ::GetWindowText(::GetParent(m_hWnd), szCaption, sizeof szCaption);
    long lFirst = 0, lLast = 0;
    if (!AskToPrint(pJob, GetSelection(&lFirst, &lLast)))
        return;
    if (!pJob->StartJob(szCaption)) {
        pJob->EndJob();
        return;
    }

    long lStart = 0, lEnd = m_file.m_lLength;
    if (pJob->m_printDlg.m_pd.Flags & PD_SELECTION) {
        lStart = lFirst;
        lEnd = lLast + 1;
    }
    CDC* pDC = pJob->m_pDC;
    CFont font;
    font.CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
    CFont* pOldFont = pDC->SelectObject(&font);
    try {
        // The screen's layout: offsets too long for nine digits widen every line alike.
        PrintLines(pJob, m_file, m_path, Layout(), lStart & ~kDumpLineMask, lEnd);
    } catch (...) {
        pDC->SelectObject(pOldFont);
        pJob->EndJob();
        throw;
    }
    pDC->SelectObject(pOldFont);
    pJob->EndJob();
}
