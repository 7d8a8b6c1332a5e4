/*
 * Puts the window core back to its starting state: the windows are destroyed first, while their
 * classes and the queue still exist, and the shared state is cleared after that.
 */
#include "platform/user/internal/session.h"

// platform
#include "platform/user/internal/input.h"
#include "platform/user/internal/paint.h"

namespace platform::user {

void resetSystemColors();
void forgetGoneWindows();

void resetWindowSystem() {
    for (HWND t : topLevels()) DestroyWindow(t);
    DestroyCaret();
    Core& c = core();
    c.focus = HWND();
    c.active = HWND();
    c.capture = HWND();
    c.classes.clear();
    c.defaultPosCount = 0;
    resetQueue();
    forgetGoneWindows();
    eventKeyState() = {};
    resetSystemColors();
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
}

}  // namespace platform::user
