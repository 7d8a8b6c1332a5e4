// The active window: which top-level window takes the keyboard, and who follows it when it
// leaves the screen.

#include "platform/user/internal/input.h"

namespace platform::user {

void raiseWithOwnedWindows(Window& w) {
    if (!w.top)
        return;
    driver().raiseSurface(w.top->surface);
    for (HWND t : topLevels())
        if (Window* o = liveWindow(t);
            o && o != &w && o->owner == w.hwnd && o->visible() && o->top && !o->iconic)
            driver().stackSurfaceOnTop(o->top->surface);
}

void activateWindow(HWND hwnd, int how) {
    Core& c = core();
    if (hwnd == c.active)
        return;
    Window* w = liveWindow(hwnd);
    if (hwnd && (!w || w->destroying))
        return;
    HWND old = c.active;
    if (Window* o = liveWindow(old)) {
        callWindowProc(old, WM_NCACTIVATE, FALSE, 0);
        callWindowProc(old, WM_ACTIVATE, WA_INACTIVE,
                       MAKELPARAM(WORD(hwnd), liveWindow(old) && o->iconic ? 1 : 0));
    }
    c.active = hwnd;
    w = liveWindow(hwnd);
    if (!w)
        return;
    // Raising a window the host keeps as an icon would ask the host to give it back.
    if (w->top && (!w->iconic || w->desktopIcon))
        raiseWithOwnedWindows(*w);
    callWindowProc(hwnd, WM_NCACTIVATE, TRUE, 0);
    w = liveWindow(hwnd);
    if (!w)
        return;
    callWindowProc(hwnd, WM_ACTIVATE, WPARAM(how), MAKELPARAM(WORD(old), w->iconic ? 1 : 0));
    w = liveWindow(hwnd);
    if (!w || c.active != hwnd || w->iconic)
        return;
    Window* f = liveWindow(c.focus);
    if (!f || !isDescendant(*w, *f))
        SetFocus(hwnd);
}

void activateNext(Window& w) {
    if (core().active != w.hwnd)
        return;
    HWND next;
    // A disabled owner (a modal dialog's, under a box the dialog showed) takes no activation:
    // the next enabled window does, the dialog.
    if (Window* o = liveWindow(w.owner);
        o && o->visible() && !o->destroying && !o->iconic && !(o->style & WS_DISABLED))
        next = w.owner;
    else
        for (HWND t : topLevels())
            if (Window* tw = liveWindow(t); tw && t != w.hwnd && tw->visible() && !tw->destroying &&
                                            !tw->iconic && !(tw->style & WS_DISABLED)) {
                next = t;
                break;
            }
    if (next) {
        activateWindow(next, WA_ACTIVE);
    } else {
        activateWindow(HWND(), WA_INACTIVE);
        if (Window* f = liveWindow(core().focus); f && isDescendant(w, *f))
            SetFocus(HWND());
    }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HWND SetActiveWindow(HWND hwnd) {
    HWND old = core().active;
    Window* w = liveWindow(hwnd);
    // A null handle passes this test and deactivates the current window, while a dead one changes
    // nothing.
    if (hwnd && !w)
        return HWND();
    if (w)
        if (Window* top = topLevelOf(*w))
            hwnd = top->hwnd;
    activateWindow(hwnd, WA_ACTIVE);
    return liveWindow(old) ? old : HWND();
}

HWND GetActiveWindow() {
    return liveWindow(core().active) ? core().active : HWND();
}
