#pragma once
// CPrintJob: the program's one print job. It owns the print dialog for the whole run, so a
// printer chosen once stays chosen, and during a job the printer DC and the progress dialog.
// The print loop itself is the view's PrintFile: the view uses the print job, not the other
// way round.

// platform
#include "platform/afx/dc.h"
#include "platform/afx/print_dialog.h"

class CPrintAbortDialog;

class CPrintJob {
public:
    CPrintJob();
    ~CPrintJob();
    CPrintJob(const CPrintJob&) = delete;
    CPrintJob& operator=(const CPrintJob&) = delete;

    // The print setup command: the setup form; the choice stays in m_printDlg.
    void PrintSetup();
    // Opens the document titled after pszCaption on the printer the dialog returned, with the
    // progress dialog shown and the main frame disabled; TRUE when the first page is started.
    // On FALSE the caller still calls EndJob, which cleans up.
    BOOL StartJob(LPCSTR pszCaption);
    // Ends the job in whatever state it is, releases everything and reports a failure.
    void EndJob();
    // Installed on the printer DC: runs the messages that wait, the progress dialog's through
    // the dialog keyboard. FALSE once the user cancelled.
    static BOOL AbortProc(HDC hDC, int nCode);

    BOOL m_bCancel;
    CPrintDialog m_printDlg;
    CDC* m_pDC;
    char m_szTitle[32];
    CPrintAbortDialog* m_pAbortDlg;
    HWND m_hWndAbort;
    BOOL m_bError;
};

// The one print job; null when it could not be made at start-up.
extern CPrintJob* g_pPrintJob;
