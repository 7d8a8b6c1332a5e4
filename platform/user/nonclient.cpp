// The standard frame's geometry, hit testing, activation look and system commands.

#include "platform/user/detail/nonclient.h"

// platform
#include "platform/user/detail/nonclient_paint.h"
#include "platform/user/detail/nonclient_state.h"

namespace platform::user {

LRESULT defNcCalcSize(HWND hwnd, NCCALCSIZE_PARAMS* params) {
    if (!params)
        return 0;
    RECT& rc = params->rgrc[0];
    const NcLayout l = layoutOfWindow(hwnd, rc.right - rc.left, rc.bottom - rc.top);
    RECT client = l.client;
    OffsetRect(&client, rc.left, rc.top);
    rc = client;
    return 0;
}

LRESULT defNcHitTest(HWND hwnd, POINT screen) {
    RECT window;
    GetWindowRect(hwnd, &window);
    const POINT pt{screen.x - window.left, screen.y - window.top};
    if (!rectContains(RECT{0, 0, window.right - window.left, window.bottom - window.top}, pt))
        return HTNOWHERE;
    // The window's own idea of its client area wins over the standard frame's.
    if (rectContains(clientInWindow(hwnd), pt))
        return HTCLIENT;
    if (IsIconic(hwnd))
        return HTCAPTION;
    const int code = hitTestLayout(layoutOfWindow(hwnd), pt);
    return code == HTCLIENT ? HTNOWHERE : code;
}

LRESULT defNcActivate(HWND hwnd, BOOL active) {
    ncState(hwnd).active = active != FALSE;
    // Only the caption and the thick borders change colour with activation; a plain border
    // stays as its window (which may paint it itself) left it.
    const NcLayout l = layoutOfWindow(hwnd);
    if (IsWindowVisible(hwnd) &&
        (l.caption || l.frame == FrameKind::Sizing || l.frame == FrameKind::Dialog))
        defNcPaint(hwnd);
    return TRUE;
}

LRESULT defSysCommand(HWND hwnd, WPARAM command, LPARAM) {
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_SHOWMAXIMIZED);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_CLOSE:
            SendMessage(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MOVE:
            moveByKeyboard(hwnd);
            break;
        case SC_SIZE:
            sizeByKeyboard(hwnd);
            break;
        // SC_KEYMENU and SC_MOUSEMENU are the menu module's, which DefWindowProc asks first.
        default:
            break;
    }
    return 0;
}

void nonClientWindowDestroyed(HWND hwnd) {
    dropNcState(hwnd);
}

}  // namespace platform::user
