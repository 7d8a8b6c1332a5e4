// The system commands that start menu mode, as DefWindowProc carries them out: SC_KEYMENU
// from the keyboard (Alt alone, F10, Alt with a character) and SC_MOUSEMENU.

#include "platform/user/detail/menu_hooks.h"

namespace platform::user {

bool menuSysCommand(HWND hwnd, WPARAM command, LPARAM lParam) {
    switch (command & 0xFFF0) {
        case SC_KEYMENU:
            // Up the tree one parent at a time, so a window on the way (a document window with a
            // system menu of its own) can take the key first.
            if (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_CHILD)
                SendMessage(GetParent(hwnd), WM_SYSCOMMAND, command, lParam);
            else
                menuKeyboardEnter(hwnd, UINT(lParam));
            return true;
        case SC_MOUSEMENU:
            trackMenuBarFor(hwnd, POINT{short(LOWORD(lParam)), short(HIWORD(lParam))});
            return true;
        default:
            return false;
    }
}

}  // namespace platform::user
