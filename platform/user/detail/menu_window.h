#pragma once
// What the menu module keeps per window: the system menu and the highlighted bar item, and
// the joins with the window core and the non-client frame.

#include "platform/user/menu.h"

namespace platform::user {

// barSelected for the system-menu box of a maximised document window in the bar.
inline constexpr int kBarDocumentBox = -3;

struct MenuWindowState {
    HMENU systemMenu;      // made on first use, kept until reverted or the window goes
    int barSelected = -1;  // the bar item drawn highlighted, -1 for none, or kBarDocumentBox
};

// Null when the window is not live; create makes an entry on first use.
MenuWindowState* menuWindowState(HWND hwnd, bool create);
// The window's system menu, made with the standard items on first use.
HMENU systemMenuFor(HWND hwnd);
// Greys the standard items that do not apply to the window as it is now (restore when it is
// neither maximised nor minimised, size without a sizing border...).
void refreshSystemMenu(HWND hwnd, HMENU menu);

// The window's menu bar if it has one that can be shown (a live top-level, a live menu).
HMENU barMenuOf(HWND hwnd);
// Repaints the bar now (during tracking: the selection).
void repaintMenuBar(HWND hwnd);
// The bar's rectangle in screen coordinates, empty without a bar.
RECT menuBarScreenRect(HWND hwnd);

// The window core calls this while a window is being destroyed, before its record goes: its
// menu bar and its system menu are destroyed with it.
void menuWindowDestroyed(HWND hwnd);

}  // namespace platform::user
