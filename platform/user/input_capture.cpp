// The mouse capture, which the driver backs with a pointer grab.

#include "platform/user/internal/input.h"

using namespace platform;
using namespace platform::user;

HWND SetCapture(HWND hwnd) {
    Core& c = core();
    HWND old = liveWindow(c.capture) ? c.capture : HWND();
    Window* w = liveWindow(hwnd);
    // A null or dead handle leaves the present capture in place; ReleaseCapture ends it.
    if (!w)
        return old;
    c.capture = hwnd;
    Window* top = topLevelOf(*w);
    // A child has no surface of its own here, so the grab goes to its top-level's.
    driver().setGrab(top && top->top ? top->top->surface : 0);
    return old;
}

void ReleaseCapture() {
    Core& c = core();
    if (!c.capture)
        return;
    c.capture = HWND();
    driver().setGrab(0);
}

HWND GetCapture() {
    return liveWindow(core().capture) ? core().capture : HWND();
}
