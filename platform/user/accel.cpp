// Accelerators: a key message that matches an entry becomes the command of the window's menu
// item, after the owner had its WM_INITMENU to set the item's state.

#include "platform/user/menu.h"

// platform
#include "platform/user/detail/accel_table.h"
#include "platform/user/detail/menu_hooks.h"
#include "platform/user/detail/menu_model.h"
#include "platform/user/detail/menu_window.h"

using namespace platform::user;

namespace {

constexpr LPARAM kFromAccelerator = MAKELPARAM(0, 1);

struct Located {
    HMENU top;  // the bar or the system menu that was searched
    bool system = false;
    ItemRef item;
    std::vector<int> path;
};

std::optional<Located> locate(HWND hwnd, WORD command) {
    Located found;
    if (HMENU bar = barMenuOf(hwnd)) {
        if (auto ref = findCommand(bar, command, &found.path)) {
            found.top = bar;
            found.item = *ref;
            return found;
        }
    }
    if (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_SYSMENU) {
        HMENU sys = systemMenuFor(hwnd);
        refreshSystemMenu(hwnd, sys);
        if (auto ref = findCommand(sys, command, &found.path)) {
            found.top = sys;
            found.system = true;
            found.item = *ref;
            return found;
        }
    }
    return std::nullopt;
}

void sendCommand(HWND hwnd, WORD command) {
    std::optional<Located> at = locate(hwnd, command);
    if (!at) {
        SendMessage(hwnd, WM_COMMAND, command, kFromAccelerator);
        return;
    }
    // As if the user opened the menu: the owner sets the item states now. With the mouse
    // captured some drag is in progress, and menus are left alone.
    if (!GetCapture()) {
        SendMessage(hwnd, WM_INITMENU, WPARAM(WORD(at->top)), 0);
        if (!at->path.empty() && IsMenu(at->item.menu))
            SendMessage(hwnd, WM_INITMENUPOPUP, WPARAM(WORD(at->item.menu)),
                        MAKELPARAM(at->path.back(), at->system ? 1 : 0));
        if (!IsWindow(hwnd))
            return;
        // The owner may have changed the menu (even replaced the bar): look again.
        at = locate(hwnd, command);
        if (!at)
            return;
    }
    MenuEntry* e = at->item.entry();
    if (!e || !e->enabled())
        return;
    SendMessage(hwnd, at->system ? WM_SYSCOMMAND : WM_COMMAND, command, kFromAccelerator);
}

}  // namespace

int TranslateAccelerator(HWND hwnd, HACCEL accel, const MSG* msg) {
    AccelTable* table = findAccelTable(accel);
    if (!table || !msg || !IsWindow(hwnd))
        return 0;
    AccelKey key;
    key.message = msg->message;
    key.code = msg->wParam;
    key.shift = GetKeyState(VK_SHIFT) < 0;
    key.control = GetKeyState(VK_CONTROL) < 0;
    key.alt = GetKeyState(VK_MENU) < 0 ||
              (msg->message == WM_SYSKEYDOWN && (msg->lParam & (LPARAM(1) << 29)));
    std::optional<platform::AccelEntry> entry = matchAccelerator(table->entries, key);
    if (!entry)
        return 0;
    if (msg->message == WM_SYSKEYDOWN || msg->message == WM_KEYDOWN)
        platform::user::altNoLongerAlone();
    // A disabled window takes no input: the key is used up and nothing happens.
    if (IsWindowEnabled(hwnd))
        sendCommand(hwnd, entry->command);
    return 1;
}
