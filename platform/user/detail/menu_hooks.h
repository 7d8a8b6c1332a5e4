#pragma once
// What the window core and the non-client frame call to reach menus.
//
// The frame's four hooks (detail/nonclient_menu.h) are answered by the *For functions here:
// menuBarHeight -> menuBarHeightFor, paintMenuBar -> paintMenuBarFor, trackMenuBar ->
// trackMenuBarFor, openSystemMenu -> openSystemMenuFor.

#include "platform/user/user.h"

namespace platform::user {

int menuBarHeightFor(HWND hwnd, int barWidth);
void paintMenuBarFor(HWND hwnd, HDC dc, const RECT& rc);
// A press on the bar or on the system-menu box, screen coordinates; returns when the menu
// mode is over (and a chosen command has been sent).
void trackMenuBarFor(HWND hwnd, POINT screen);
void openSystemMenuFor(HWND hwnd, POINT screen);

// Menu mode from the keyboard on hwnd's top-level window: ch 0 selects the bar (Alt alone,
// F10), ' ' opens the system menu, another character opens the bar popup it is the mnemonic
// of (a beep when there is none).
void menuKeyboardEnter(HWND hwnd, UINT ch);

// Alt+minus in a document window: its system menu, under its caption's box, or under its box in
// the frame's menu bar while it is maximised. A beep when it has none.
void openDocumentSystemMenu(HWND doc);

// A key went down with Alt held and was used up before DefWindowProc saw it (an accelerator
// took it): the release of Alt must not then open the menu bar.
void altNoLongerAlone();

// DefWindowProc's WM_SYSCOMMAND for SC_KEYMENU (lParam the character) and SC_MOUSEMENU (lParam
// the screen point); false for other commands, which are the frame's.
bool menuSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);

}  // namespace platform::user
