#pragma once
// A popup menu's window: a top-level of its own (its own surface), painted from the state the
// tracking loop keeps for it.

#include "platform/user/detail/menu_layout.h"
#include "platform/user/user.h"

namespace platform::user {

struct PopupState {
    HMENU menu;
    bool system = false;  // the system menu: its items are system commands
    int selected = -1;
    PopupLayout layout;
};

// The class of popup menu windows.
inline constexpr const char* kPopupMenuClass = "#32768";

// A hidden popup menu window owned by owner's top-level, at a screen position, sized to the
// state's layout. The state outlives the window.
HWND createPopupWindow(HWND owner, PopupState* state, POINT topLeft);
void showPopupWindow(HWND popup);

}  // namespace platform::user
