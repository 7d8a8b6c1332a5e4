#pragma once
// The contract between the window core (windows, messages, DefWindowProc) and the non-client
// module (standard frame, caption, boxes, move/size tracking, standard scroll bars). The core
// calls these from DefWindowProc; the non-client module uses only the public API plus what is
// declared here.

#include "platform/user/user.h"

namespace platform::user {

// DefWindowProc's answers. Coordinates in lParam are screen coordinates, as in Win16.
LRESULT defNcCalcSize(HWND hwnd, NCCALCSIZE_PARAMS* params);  // client rect in parent coords
void defNcPaint(HWND hwnd);                                   // draws with GetWindowDC
LRESULT defNcHitTest(HWND hwnd, POINT screen);
LRESULT defNcMouse(HWND hwnd, UINT message, WPARAM hitTest, POINT screen);
LRESULT defNcActivate(HWND hwnd, BOOL active);
LRESULT defSysCommand(HWND hwnd, WPARAM command, LPARAM lParam);
// Move and Size chosen from the system menu: the arrow keys move the window (or, for Size,
// first pick the edge to move, then move it), as does the mouse; Enter keeps the result,
// Escape puts the window back.
void moveByKeyboard(HWND hwnd);
void sizeByKeyboard(HWND hwnd);

// Called by the core when a window is being destroyed (after WM_NCDESTROY), so per-window
// non-client state (scroll ranges, tracking) can be dropped.
void nonClientWindowDestroyed(HWND hwnd);

}  // namespace platform::user
