#include "shell/editor_app.h"

// program
#include "print/print_job.h"
#include "res/program_resources.h"
#include "shell/editor_frame.h"
#include "store/journal.h"
#include "store/message.h"
#include "store/spill_file.h"

// platform
#include "platform/user/clipboard.h"

// std
#include <new>

BOOL CEditorApp::InitInstance() {
    char szError[256];
    if (!RegisterProgramResources(szError, sizeof szError)) {
        ShowMessage(MB_ICONSTOP, "The program's resources cannot be read: %s", szError);
        return FALSE;
    }

    CEditorFrame* pFrame = new (std::nothrow) CEditorFrame;
    if (!pFrame || !pFrame->GetSafeHwnd()) {
        delete pFrame;
        g_pMainFrame = nullptr;
        m_pMainWnd = nullptr;
        return FALSE;
    }
    g_pMainFrame = pFrame;
    m_pMainWnd = pFrame;

    // A frame saved maximised comes back maximised under the ordinary show command, which
    // would otherwise restore it.
    int nCmdShow = m_nCmdShow;
    if ((pFrame->GetStyle() & WS_MAXIMIZE) && nCmdShow == SW_SHOWNORMAL)
        nCmdShow = SW_SHOWMAXIMIZED;
    pFrame->ShowWindow(nCmdShow);
    pFrame->UpdateWindow();

    g_pPrintJob = new (std::nothrow) CPrintJob;

    // What programs that are gone left behind, before any file is opened.
    CleanSpillFiles();
    CleanJournals();

    // The whole command line is one file name, case and blanks kept.
    if (m_lpCmdLine && m_lpCmdLine[0] != '\0')
        pFrame->OpenDocument(m_lpCmdLine, FALSE);

    g_cfBinary = ::RegisterClipboardFormat("Byteloom binary data");
    return TRUE;
}

int CEditorApp::ExitInstance() {
    delete g_pPrintJob;
    g_pPrintJob = nullptr;
    return 0;
}
