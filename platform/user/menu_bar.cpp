// The menu bar of a window and its system menu: which menu a window shows, the height the
// frame reserves for it, and painting it in the frame.

#include "platform/user/detail/menu_window.h"

// platform
#include "platform/user/detail/mdi_menu_bar.h"
#include "platform/user/detail/menu_hooks.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_paint.h"
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/internal/window.h"
// std
#include <unordered_map>

namespace platform::user {

namespace {

// Keyed by the handle's 16-bit value. Pointers to an unordered_map's elements survive insertions,
// so a state handed out by menuWindowState stays valid until its own entry is erased.
std::unordered_map<WORD, MenuWindowState>& states() {
    static std::unordered_map<WORD, MenuWindowState> table;
    return table;
}

// Windows that went without telling us leave their state behind; it goes here, long before
// their handle values can come back.
void dropDeadStates() {
    auto& table = states();
    for (auto it = table.begin(); it != table.end();) {
        if (!liveWindow(HWND(it->first))) {
            // The table holds the only link from the window to its system menu, so the menu is
            // destroyed before the entry goes.
            destroyMenuTree(it->second.systemMenu);
            it = table.erase(it);
        } else {
            ++it;
        }
    }
}

// Builds a fresh menu on each call, and the caller keeps the handle. Each item gets its SC_
// command as its id, which is how refreshSystemMenu finds it later.
HMENU standardSystemMenu(bool mdiChild) {
    HMENU m = CreatePopupMenu();
    if (Menu* menu = findMenu(m))
        menu->system = true;
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    if (mdiChild) {
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tCtrl+F4");
        AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        AppendMenu(m, MF_STRING, SC_NEXTWINDOW, "Nex&t\tCtrl+F6");
    } else {
        AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    }
    return m;
}

}  // namespace

// Returns null for a window that is not live, even if an entry for it remains. Without create, a
// live window that has no state yet also gives null, so callers that only read must test for it.
MenuWindowState* menuWindowState(HWND hwnd, bool create) {
    if (!liveWindow(hwnd))
        return nullptr;
    auto& table = states();
    auto it = table.find(WORD(hwnd));
    if (it != table.end())
        return &it->second;
    if (!create)
        return nullptr;
    // The sweep runs only when an entry is about to be added, which keeps ordinary lookups cheap
    // and stops the table from growing with dead windows.
    dropDeadStates();
    return &table[WORD(hwnd)];
}

HMENU systemMenuFor(HWND hwnd) {
    MenuWindowState* s = menuWindowState(hwnd, true);
    if (!s)
        return HMENU();
    // Built on first use. Looking the handle up, rather than testing it for null, also replaces a
    // menu that has been destroyed since. A window with WS_CHILD gets the document window's
    // version.
    if (!findMenu(s->systemMenu))
        s->systemMenu = standardSystemMenu((DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_CHILD) != 0);
    return s->systemMenu;
}

// Sets the items to suit the window's present state and style. A maximised window with both boxes
// ends with Restore and Minimize enabled, and Move, Size and Maximize grayed. Close is not
// touched, so a program's own graying of it stays. An item the program has deleted is skipped, as
// EnableMenuItem just returns -1.
void refreshSystemMenu(HWND hwnd, HMENU menu) {
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    const bool zoomed = IsZoomed(hwnd), iconic = IsIconic(hwnd);
    auto set = [&](UINT id, bool enabled) {
        EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    set(SC_RESTORE, zoomed || iconic);
    set(SC_MOVE, !zoomed);
    set(SC_SIZE, (style & WS_THICKFRAME) && !zoomed && !iconic);
    set(SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic);
    set(SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed);
}

// The child test must come before the menu lookup, since a child's identifier could match a menu's
// handle. A handle whose menu is gone counts as no menu bar.
HMENU barMenuOf(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (!w || w->isChild() || !findMenu(w->menu))
        return HMENU();
    return w->menu;
}

RECT menuBarScreenRect(HWND hwnd) {
    if (!barMenuOf(hwnd))
        return RECT{0, 0, 0, 0};
    // A maximised document window's boxes take the ends of the bar; the items lie between.
    RECT bar = mdiMenuBarBoxes(hwnd, layoutOfWindow(hwnd).menu).items;
    RECT window;
    GetWindowRect(hwnd, &window);
    // The layout is relative to the window's corner: an item area starting at x 4 in a window at x
    // 100 starts at 104 on the screen.
    OffsetRect(&bar, window.left, window.top);
    return bar;
}

void repaintMenuBar(HWND hwnd) {
    if (!barMenuOf(hwnd) || !IsWindowVisible(hwnd) || IsIconic(hwnd))
        return;
    // This is the whole bar, not the narrower item area from menuBarScreenRect, because
    // paintMenuBarFor places the document's boxes itself.
    RECT bar = layoutOfWindow(hwnd).menu;
    if (IsRectEmpty(&bar))
        return;
    HDC dc = GetWindowDC(hwnd);
    if (!dc)
        return;
    paintMenuBarFor(hwnd, dc, bar);
    ReleaseDC(hwnd, dc);
}

// Frees the bar menu and the system menu along with the window. The table is searched directly
// because menuWindowState gives null once the window no longer counts as live.
void menuWindowDestroyed(HWND hwnd) {
    if (Window* w = findWindow(hwnd); w && !w->isChild() && w->menu) {
        destroyMenuTree(w->menu);
        // Cleared so that the window does not keep a handle to a destroyed menu.
        w->menu = HMENU();
    }
    auto& table = states();
    if (auto it = table.find(WORD(hwnd)); it != table.end()) {
        destroyMenuTree(it->second.systemMenu);
        table.erase(it);
    }
}

int menuBarHeightFor(HWND hwnd, int barWidth) {
    Menu* menu = findMenu(barMenuOf(hwnd));
    if (!menu)
        return barMenuOf(hwnd) ? metrics::kCyMenu : 0;
    // A negative width means there is nothing to wrap against, so the height of a single row is
    // returned.
    if (barWidth < 0)
        return metrics::kCyMenu;
    // A maximised document's boxes take their room at both ends of every row.
    const MdiBarBoxes boxes = mdiMenuBarBoxes(hwnd, RECT{0, 0, barWidth, metrics::kCyMenu});
    ScreenMenuFont font;
    const BarLayout l =
        layoutBar(*menu, boxes.items.right - boxes.items.left, font.font().measure());
    // kCyMenu is one item row plus a fixed remainder. One row gives exactly kCyMenu, and two give
    // kCyMenu + kBarItemHeight, so the remainder is counted once however many rows there are.
    return l.rows * menu_metrics::kBarItemHeight +
           (metrics::kCyMenu - menu_metrics::kBarItemHeight);
}

void paintMenuBarFor(HWND hwnd, HDC dc, const RECT& rc) {
    HMENU bar = barMenuOf(hwnd);
    Menu* menu = findMenu(bar);
    if (!menu) {
        // The area is still filled when no menu is found, so old pixels do not stay in the frame.
        HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_MENU));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        return;
    }
    const MenuWindowState* s = menuWindowState(hwnd, false);
    // Any value below zero reaches drawMenuBar as -1; the document box's own value is compared
    // separately, when the boxes are painted.
    const int selected = s && s->barSelected >= 0 ? s->barSelected : -1;
    const MdiBarBoxes boxes = mdiMenuBarBoxes(hwnd, rc);
    if (!boxes.child) {
        drawMenuBar(dc, rc, *menu, selected);
        return;
    }
    // The band and its bottom line run under the boxes too.
    HBRUSH band = CreateSolidBrush(GetSysColor(COLOR_MENU));
    FillRect(dc, &rc, band);
    DeleteObject(band);
    HBRUSH line = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
    RECT bottom{rc.left, rc.bottom - 1, rc.right, rc.bottom};
    FillRect(dc, &bottom, line);
    DeleteObject(line);
    // Drawn after the band, and only between the boxes; the boxes come last so that the band does
    // not cover them.
    drawMenuBar(dc, boxes.items, *menu, selected);
    mdiPaintMenuBarBoxes(hwnd, dc, boxes, s && s->barSelected == kBarDocumentBox);
}

}  // namespace platform::user

using namespace platform::user;

HMENU GetMenu(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w && !w->isChild() ? w->menu : HMENU();
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = liveWindow(hwnd);
    // Child windows have no menu bar: their menu slot is their identifier.
    if (!w || w->isChild() || (menu && !findMenu(menu)))
        return FALSE;
    // The old menu is only let go, not destroyed, and the program must keep its handle to free it.
    w->menu = menu;
    // The selection is an index into the old menu, so it is dropped before the frame is computed
    // again.
    if (MenuWindowState* s = menuWindowState(hwnd, false))
        s->barSelected = -1;
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void DrawMenuBar(HWND hwnd) {
    // Items added or taken away may change how many rows the bar needs.
    if (IsWindow(hwnd) && layoutOfWindow(hwnd).client.top != clientInWindow(hwnd).top) {
        SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    repaintMenuBar(hwnd);
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    MenuWindowState* s = menuWindowState(hwnd, true);
    if (!s)
        return HMENU();
    if (revert) {
        // Handles that the program got earlier fail from here on. The slot is left empty, and
        // systemMenuFor builds the standard menu the next time it is asked.
        destroyMenuTree(s->systemMenu);
        s->systemMenu = HMENU();
        return HMENU();
    }
    return systemMenuFor(hwnd);
}
