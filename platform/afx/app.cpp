#include "platform/afx/app.h"

// platform
#include "platform/afx/gdi_object.h"
#include "platform/afx/wnd.h"
#include "platform/driver/driver.h"
#include "platform/user/clipboard.h"

// std
#include <cstring>

namespace {

CWinApp* g_pApp = nullptr;

constexpr DWORD kClipboardHandOffMs = 5000;

}  // namespace

CWinApp::CWinApp(LPCSTR lpszAppName)
    : m_pszAppName(lpszAppName), m_lpCmdLine(nullptr), m_cmdLine(1, '\0') {
    m_lpCmdLine = m_cmdLine.data();
    g_pApp = this;
}

CWinApp::~CWinApp() {
    if (g_pApp == this)
        g_pApp = nullptr;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    MSG msg{};
    while (::GetMessage(&msg, nullptr, 0, 0)) {
        if (!PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
        AfxDeleteTempObjects();
    }
    return int(msg.wParam);
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
    bool bMainAsked = false;
    for (HWND hWnd = pMsg->hwnd; hWnd; hWnd = ::GetParent(hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        if (pWnd == nullptr)
            continue;
        if (pWnd->PreTranslateMessage(pMsg))
            return TRUE;
        // A handler may have destroyed the main window; compare before touching it again.
        if (pWnd == m_pMainWnd)
            bMainAsked = true;
    }
    return !bMainAsked && m_pMainWnd && m_pMainWnd->PreTranslateMessage(pMsg);
}

int CWinApp::ExitInstance() {
    return 0;
}

void CWinApp::SetCommandLine(int argc, char** argv) {
    m_cmdLine.clear();
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            m_cmdLine.push_back(' ');
        m_cmdLine.insert(m_cmdLine.end(), argv[i], argv[i] + std::strlen(argv[i]));
    }
    m_cmdLine.push_back('\0');
    m_lpCmdLine = m_cmdLine.data();
}

CWinApp* AfxGetApp() {
    return g_pApp;
}

CWnd* AfxGetMainWnd() {
    return g_pApp ? g_pApp->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_pApp ? g_pApp->m_hInstance : ::GetAppInstance();
}

void AfxDeleteTempObjects() {
    CWnd::DeleteTempMap();
    CGdiObject::DeleteTempMap();
}

int AfxWinMain(int argc, char** argv) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr)
        return 1;
    pApp->SetCommandLine(argc, argv);
    pApp->m_nCmdShow = SW_SHOWNORMAL;
    pApp->m_hInstance = ::GetAppInstance();

    // The screen is there before the program starts, as under Windows: a start-up that asks
    // for the screen's size before its first window gets the real one.
    platform::driver();

    bool bStarted = false;
    try {
        bStarted = pApp->InitInstance();
    } catch (...) {
        // A start-up that throws is a failed start-up; the clean-up below still runs.
    }
    if (!bStarted) {
        // Cleared first, so destroying the window posts no WM_QUIT for a loop that never runs.
        if (CWnd* pMainWnd = pApp->m_pMainWnd) {
            pApp->m_pMainWnd = nullptr;
            pMainWnd->DestroyWindow();
        }
        pApp->ExitInstance();
        AfxDeleteTempObjects();
        return 1;
    }
    // With no main window nothing could ever end the loop.
    if (pApp->m_pMainWnd)
        pApp->Run();
    int nExitCode = pApp->ExitInstance();
    AfxDeleteTempObjects();
    // Where a clipboard manager runs, what the user copied stays after the program has gone; a
    // manager that stops answering delays the exit by the limit, one still reading by six times
    // it at most.
    ::HandClipboardToManager(kClipboardHandOffMs);
    return nExitCode;
}
