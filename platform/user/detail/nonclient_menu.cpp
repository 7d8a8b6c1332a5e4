#include "platform/user/detail/nonclient_menu.h"

namespace platform::user {

// FIXME: reserve metrics::kCyMenu when the window has a menu (GetMenu), once menus exist.
int menuBarHeight(HWND) { return 0; }

void paintMenuBar(HWND, HDC dc, const RECT& rc) {
    // Until menus draw themselves, keep the band clean rather than leave stale pixels.
    HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENU));
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
}

// FIXME: track the menu bar with the mouse once menus exist.
void trackMenuBar(HWND, POINT) {}

// FIXME: open the system menu under its box once menus exist.
void openSystemMenu(HWND, POINT) {}

}  // namespace platform::user
