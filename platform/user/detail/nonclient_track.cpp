#include "platform/user/detail/nonclient_track.h"

namespace platform::user {

namespace {

bool isMouseMessage(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
           (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP);
}

// The pointer's screen position for a mouse message. The queue stamps it when the input
// arrives, so it stays right while the window moves under the pointer.
POINT pointerOf(const MSG& msg) {
    return msg.pt;
}

}  // namespace

POINT screenToWindow(HWND hwnd, POINT screen) {
    RECT window;
    GetWindowRect(hwnd, &window);
    return POINT{screen.x - window.left, screen.y - window.top};
}

TrackEnd runTrackingLoop(HWND hwnd, const TrackCallbacks& callbacks, POINT& end) {
    SetCapture(hwnd);
    GetCursorPos(&end);
    TrackEnd result = TrackEnd::Cancelled;
    for (;;) {
        if (!IsWindow(hwnd) || GetCapture() != hwnd)
            break;
        MSG msg;
        if (!GetMessage(&msg, HWND(), 0, 0)) {
            // Leave the quit for the loop that owns the program.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        if (isMouseMessage(msg.message)) {
            end = pointerOf(msg);
            if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE) {
                if (callbacks.move)
                    callbacks.move(end);
            } else if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) {
                result = TrackEnd::Released;
                break;
            }
            continue;  // other buttons do nothing while the left one drags
        }
        if (msg.message == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kTrackTimerId) {
            if (callbacks.timer)
                callbacks.timer();
            continue;
        }
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) {
            const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
            if (down && msg.wParam == VK_ESCAPE)
                break;
            if (down && callbacks.key && callbacks.key(UINT(msg.wParam))) {
                GetCursorPos(&end);
                result = TrackEnd::Released;
                break;
            }
            continue;  // the keyboard belongs to the drag until it ends
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    if (IsWindow(hwnd) && GetCapture() == hwnd)
        ReleaseCapture();
    return result;
}

}  // namespace platform::user
