#pragma once
// Hooks where the menu bar and the system menu join the standard frame. Menus arrive later;
// until then no window has a menu bar and the system-menu box opens nothing.

#include "platform/user/user.h"

namespace platform::user {

// Height reserved for the window's menu bar (its bottom line included), 0 for none: as many
// rows as its items need in barWidth pixels, one row when barWidth is negative.
int menuBarHeight(HWND hwnd, int barWidth = -1);

// Paints the menu bar into rc (window coordinates) of a window DC.
void paintMenuBar(HWND hwnd, HDC dc, const RECT& rc);

// A press on the menu bar (HTMENU) or on the system-menu box (HTSYSMENU), in screen coordinates.
void trackMenuBar(HWND hwnd, POINT screen);
void openSystemMenu(HWND hwnd, POINT screen);

}  // namespace platform::user
