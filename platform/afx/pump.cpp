/*
 * Drains the message queue for a long operation, then checks that its window survived.
 */
#include "platform/afx/pump.h"

BOOL AfxPumpWaitingMessages(const CWnd* pWnd, const HWND* phDlg, const BOOL* pbStop) {
    // Copied first, as a message may delete the object; later pWnd is compared, not dereferenced.
    const HWND hWnd = pWnd ? pWnd->m_hWnd : HWND();
    MSG msg;
    while (!(pbStop && *pbStop) && ::PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        const HWND hDlg = phDlg ? *phDlg : HWND();
        if (!hDlg || !::IsDialogMessage(hDlg, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    return !hWnd || (::IsWindow(hWnd) && CWnd::FromHandlePermanent(hWnd) == pWnd);
}
