#pragma once
// CWinApp: the one application object of a program. main() calls AfxWinMain, which fills in
// the command line and show command, then runs InitInstance, the message loop and
// ExitInstance. The message loop ends when the main window is destroyed (or on WM_QUIT).

// platform
#include "platform/afx/msg_map.h"
#include "platform/user/user.h"

// std
#include <vector>

class CWnd;

class CWinApp : public CCmdTarget {
public:
    // One application object at a time; constructing it makes it AfxGetApp().
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    // Start-up: TRUE to run the message loop, FALSE to end the program at once.
    virtual BOOL InitInstance();
    // The message loop; returns the exit code of the WM_QUIT that ended it.
    virtual int Run();
    // Called with every message before it is translated and dispatched: the message's window
    // and then its ancestors (the main window last) get PreTranslateMessage, and the first that
    // consumes the message ends the search. TRUE when one did.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // Clean-up; returns the program's exit code.
    virtual int ExitInstance();

    // Sets the command line from the program's arguments: argv[1..] joined by single blanks,
    // exactly as given (not split, unquoted or case-converted). Used by AfxWinMain.
    void SetCommandLine(int argc, char** argv);

    LPCSTR m_pszAppName;
    HINSTANCE m_hInstance;
    LPSTR m_lpCmdLine;  // zero-terminated, writable; empty when there were no arguments
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;

private:
    std::vector<char> m_cmdLine;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();

// Deletes the temporary wrappers of windows and GDI objects (CWnd::FromHandle and the like).
// The message loop does it after every message.
void AfxDeleteTempObjects();

// The program's entry: main() returns AfxWinMain(argc, argv). Runs InitInstance, then (if it
// succeeded and made a main window) Run, then ExitInstance. A start-up that fails, by FALSE or
// by an exception, still runs ExitInstance and ends with exit code 1.
int AfxWinMain(int argc, char** argv);
