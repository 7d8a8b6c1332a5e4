// The view's print command: the print loop over the dump lines of the file or the selection.

#include "view/dump_view.h"

// program
#include "print/print_abort_dialog.h"
#include "print/print_job.h"
#include "store/message.h"
#include "view/dump_line.h"

// platform
#include "platform/gdi/printer.h"

void CDumpView::PrintFile() {
    CPrintJob* pJob = g_pPrintJob;
    if (!pJob)
        return;
    char szCaption[265] = "";
    ::GetWindowText(::GetParent(m_hWnd), szCaption, sizeof szCaption);

    PRINTDLG& pd = pJob->m_printDlg.m_pd;
    pd.Flags &= ~PD_PRINTSETUP;
    pd.Flags |= PD_RETURNDC;
    long lFirst = 0, lLast = 0;
    if (GetSelection(&lFirst, &lLast)) {
        pd.Flags |= PD_SELECTION;
        pd.Flags &= ~PD_NOSELECTION;
    } else {
        pd.Flags &= ~PD_SELECTION;
        pd.Flags |= PD_NOSELECTION;
    }
    if (pJob->m_printDlg.DoModal() == IDCANCEL)
        return;
    if (!pJob->StartJob(szCaption)) {
        pJob->EndJob();
        return;
    }

    CDC* pDC = pJob->m_pDC;
    HDC hDC = pDC->GetSafeHdc();
    CFont font;
    font.CreateFont(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
    CFont* pOldFont = pDC->SelectObject(&font);
    const int nLineHeight = HIWORD(::GetTextExtent(hDC, "CC", 2));
    const int nLinesPerPage = nLineHeight > 0 ? ::GetDeviceCaps(hDC, VERTRES) / nLineHeight : 0;

    long lStart = 0, lEnd = m_file.m_lLength;
    if (pd.Flags & PD_SELECTION) {
        lStart = lFirst;
        lEnd = lLast + 1;
    }
    lStart &= ~15L;

    // A printer that gives no usable line height cannot print a page: that is a failure.
    if (nLinesPerPage <= 0)
        ::AbortDoc(hDC);
    int y = 0, nLine = 0, nPage = 1;
    long lPos = lStart;
    // The screen's layout: offsets too long for nine digits widen every line alike.
    const DumpLayout layout = Layout();
    char szLine[kDumpLineMaxColumns + 1];
    try {
        while (nLinesPerPage > 0 && lPos < lEnd && !pJob->m_bCancel) {
            // The next page starts only once a line is there for it, so a range that fills its
            // last page exactly leaves no empty page behind.
            if (nLine == nLinesPerPage) {
                if (::EndPage(hDC) < 0 || ::StartPage(hDC) < 0) {
                    // The document lacks pages from here on: it is not to look complete.
                    ::AbortDoc(hDC);
                    break;
                }
                nLine = 0;
                y = 0;
                ++nPage;
                ::SetDlgItemInt(pJob->m_hWndAbort, kIdPrintPage, UINT(nPage), TRUE);
            }
            try {
                lPos = BuildDumpLine(szLine, layout, m_file, lPos, lEnd);
            } catch (const CFileException& e) {
                ReportFileError(m_path, e);
                break;
            }
            ::TextOut(hDC, 0, y, szLine, layout.Columns());
            y += nLineHeight;
            ++nLine;
        }
    } catch (...) {
        pDC->SelectObject(pOldFont);
        pJob->EndJob();
        throw;
    }
    pDC->SelectObject(pOldFont);
    pJob->EndJob();
}
