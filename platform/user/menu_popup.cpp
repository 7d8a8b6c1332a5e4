// Popup menu windows: WS_POPUP top-levels owned by the menu's window, so each has a surface
// of its own that the host shows above the frame without taking the activation from it.

#include "platform/user/detail/menu_popup.h"

// platform
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_paint.h"
#include "platform/user/internal/window.h"

namespace platform::user {

namespace {

PopupState* stateOf(HWND hwnd) {
    return reinterpret_cast<PopupState*>(GetWindowLongPtr(hwnd, GWL_USERDATA));
}

LRESULT popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            PopupState* s = stateOf(hwnd);
            if (Menu* m = s ? findMenu(s->menu) : nullptr)
                drawPopupMenu(dc, *m, s->layout, s->selected);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // painting covers every pixel
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        default:
            return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

bool registerPopupClass() {
    WNDCLASS wc{};
    if (GetClassInfo(HINSTANCE(), kPopupMenuClass, &wc))
        return true;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = popupProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.lpszClassName = kPopupMenuClass;
    return RegisterClass(&wc) != FALSE;
}

}  // namespace

HWND createPopupWindow(HWND owner, PopupState* state, POINT topLeft) {
    if (!registerPopupClass())
        return HWND();
    HWND h = CreateWindowEx(0, kPopupMenuClass, "", WS_POPUP, topLeft.x, topLeft.y,
                            state->layout.size.cx, state->layout.size.cy, topLevelOf(owner),
                            HMENU(), GetAppInstance(), nullptr);
    if (h)
        SetWindowLongPtr(h, GWL_USERDATA, reinterpret_cast<LPARAM>(state));
    return h;
}

void showPopupWindow(HWND popup) {
    SetWindowPos(popup, HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UpdateWindow(popup);
}

}  // namespace platform::user
