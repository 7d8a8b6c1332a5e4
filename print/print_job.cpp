/*
 * Takes one print job from the printer DC that the print dialog returned to a finished or aborted
 * document. StartJob takes that DC over, puts up the progress dialog, disables the main window and
 * starts the first page; EndJob must follow whether or not that succeeded, since it undoes all of
 * it. The printer calls AbortProc, which gets no object and so finds the job through
 * s_pRunningJob, pumps messages and answers from m_bCancel. m_bError is TRUE from the start of a
 * job until its document has ended properly, so a job that stops in between is reported.
 */
#include "print/print_job.h"

// program
#include "print/print_abort_dialog.h"
#include "store/message.h"

// platform
#include "platform/kernel/strings.h"
#include "platform/afx/app.h"
#include "platform/afx/pump.h"
#include "platform/gdi/printer.h"

// std
#include <cstring>

CPrintJob* g_pPrintJob = nullptr;

namespace {

constexpr char kTitlePrefix[] = "Byteloom - ";

// The job whose printer calls the abort procedure now.
CPrintJob* s_pRunningJob = nullptr;

// Copies as much of pszFrom as fits in nRoom bytes and a terminator, never cutting a UTF-8
// character in two.
void CopyCut(char* pszTo, size_t nRoom, const char* pszFrom) {
    // strnlen looks at one byte more than fits, enough to tell a text that is too long from one
    // that just fits without measuring all of it.
    const size_t n = Utf8CutBefore(pszFrom, strnlen(pszFrom, nRoom + 1), nRoom);
    std::memcpy(pszTo, pszFrom, n);
    pszTo[n] = '\0';
}

}  // namespace

CPrintJob::CPrintJob()
    : m_bCancel(FALSE),
      m_printDlg(FALSE, PD_USEDEVMODECOPIES | PD_NOPAGENUMS),
      m_pDC(nullptr),
      m_szTitle{},
      m_pAbortDlg(nullptr),
      m_hWndAbort(),
      m_bError(FALSE) {}

CPrintJob::~CPrintJob() {
    EndJob();
}

void CPrintJob::PrintSetup() {
    m_printDlg.m_pd.Flags &= ~PD_RETURNDC;
    m_printDlg.m_pd.Flags |= PD_PRINTSETUP;
    m_printDlg.DoModal();
}

BOOL CPrintJob::StartJob(LPCSTR pszCaption) {
    s_pRunningJob = this;
    m_bCancel = FALSE;
    m_bError = TRUE;
    m_pDC = nullptr;
    m_pAbortDlg = nullptr;

    // A long caption is cut to what the title holds: the spooler and the progress dialog show
    // its start, which names the file.
    std::memcpy(m_szTitle, kTitlePrefix, sizeof kTitlePrefix);
    // The caption starts on the prefix's terminator. The prefix has 11 characters, so the offset
    // is 11 and the room 32 - 12 = 20 bytes, and the final terminator lands at index 31 at most.
    CopyCut(m_szTitle + sizeof kTitlePrefix - 1, sizeof m_szTitle - sizeof kTitlePrefix,
            pszCaption ? pszCaption : "");

    m_pDC = new CDC;
    m_pDC->Attach(m_printDlg.m_pd.hDC);
    m_printDlg.m_pd.hDC = HDC();  // the job's CDC owns it now

    m_pAbortDlg = new CPrintAbortDialog(this);
    if (!m_pAbortDlg->Create(IDD_PRINTING, nullptr))
        return FALSE;
    char szName[256];
    m_pAbortDlg->SetDlgItemInt(kIdPrintPage, 1, TRUE);
    m_pAbortDlg->SetDlgItemText(kIdPrintTitle, m_szTitle);
    m_printDlg.GetDeviceName(szName, sizeof szName);
    m_pAbortDlg->SetDlgItemText(kIdPrintDevice, szName);
    m_printDlg.GetPortName(szName, sizeof szName);
    m_pAbortDlg->SetDlgItemText(kIdPrintPort, szName);
    m_hWndAbort = m_pAbortDlg->GetSafeHwnd();

    if (CWnd* pMain = AfxGetMainWnd())
        pMain->EnableWindow(FALSE);

    HDC hDC = m_pDC->GetSafeHdc();
    if (::SetAbortProc(hDC, &CPrintJob::AbortProc) < 0)
        return FALSE;
    m_pAbortDlg->ShowWindow(SW_SHOW);
    m_pAbortDlg->UpdateWindow();
    if (::Escape(hDC, STARTDOC, int(std::strlen(m_szTitle)), m_szTitle, nullptr) < 0)
        return FALSE;
    if (::StartPage(hDC) < 0)
        return FALSE;
    return TRUE;
}

void CPrintJob::EndJob() {
    if (m_pDC) {
        HDC hDC = m_pDC->GetSafeHdc();
        // The order matters: a cancelled job skips EndPage, a failed EndPage skips EndDoc, and
        // each of these ends in AbortDoc.
        if (!m_bCancel && ::EndPage(hDC) >= 0 && ::EndDoc(hDC) >= 0)
            m_bError = FALSE;
        else
            ::AbortDoc(hDC);
        delete m_pDC;
        m_pDC = nullptr;
    }
    if (m_pAbortDlg) {
        // The main window is enabled before the dialog goes, because Windows does not activate a
        // disabled window and could bring another program to the front.
        if (CWnd* pMain = AfxGetMainWnd())
            pMain->EnableWindow(TRUE);
        m_pAbortDlg->DestroyWindow();
        delete m_pAbortDlg;
        m_pAbortDlg = nullptr;
        m_hWndAbort = HWND();
    }
    if (s_pRunningJob == this)
        s_pRunningJob = nullptr;
    if (m_bError) {
        m_bError = FALSE;
        ShowMessage(MB_ICONEXCLAMATION, "Error printing %s", m_szTitle);
    }
}

BOOL CPrintJob::AbortProc(HDC, int) {
    CPrintJob* pJob = s_pRunningJob;
    if (!pJob)
        return TRUE;
    AfxPumpWaitingMessages(nullptr, &pJob->m_hWndAbort, &pJob->m_bCancel);
    return pJob->m_bCancel ? FALSE : TRUE;
}
