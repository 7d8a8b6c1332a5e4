#include "platform/user/detail/nonclient_menu.h"

// platform
#include "platform/user/detail/menu_hooks.h"

namespace platform::user {

// The frame reaches the menu module through these, so that neither includes the other's
// internals.
int menuBarHeight(HWND hwnd, int barWidth) {
    return menuBarHeightFor(hwnd, barWidth);
}

void paintMenuBar(HWND hwnd, HDC dc, const RECT& rc) {
    paintMenuBarFor(hwnd, dc, rc);
}

void trackMenuBar(HWND hwnd, POINT screen) {
    trackMenuBarFor(hwnd, screen);
}

void openSystemMenu(HWND hwnd, POINT screen) {
    openSystemMenuFor(hwnd, screen);
}

}  // namespace platform::user
