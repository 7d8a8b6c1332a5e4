// The keyboard focus.

#include "platform/user/internal/input.h"

using namespace platform;
using namespace platform::user;

HWND SetFocus(HWND hwnd) {
    Core& c = core();
    Window* w = nullptr;
    if (hwnd) {
        w = liveWindow(hwnd);
        if (!w || w->destroying)
            return HWND();
        Window* top = topLevelOf(*w);
        // Activation can move the focus itself, even to hwnd, so the old focus is read only after
        // it.
        if (top && c.active != top->hwnd && !w->destroying)
            activateWindow(top->hwnd, WA_ACTIVE);
        if (!liveWindow(hwnd))
            return HWND();
    }
    HWND old = c.focus;
    if (old == hwnd)
        return old;
    if (liveWindow(old))
        callWindowProc(old, WM_KILLFOCUS, WPARAM(WORD(hwnd)), 0);
    // The WM_KILLFOCUS handler may have destroyed hwnd. The old window has already been told it
    // lost the focus, so nobody keeps it.
    if (hwnd && !liveWindow(hwnd)) {
        c.focus = HWND();
        return old;
    }
    c.focus = hwnd;
    if (hwnd)
        callWindowProc(hwnd, WM_SETFOCUS, WPARAM(WORD(old)), 0);
    return liveWindow(old) ? old : HWND();
}

HWND GetFocus() {
    return liveWindow(core().focus) ? core().focus : HWND();
}
