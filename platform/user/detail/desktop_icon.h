#pragma once
// A minimised top-level on a host that shows no minimised windows (no window manager): the core
// keeps it on the screen as its class icon with its title under it, along the bottom.

#include "platform/user/internal/window.h"

namespace platform::user {

// Where the icon goes: the first place along the bottom of the screen that no other such icon
// takes, left to right.
RECT desktopIconRect(const Window& w);
// DefWindowProc's WM_PAINT for such an icon.
void paintDesktopIcon(HWND hwnd);

}  // namespace platform::user
