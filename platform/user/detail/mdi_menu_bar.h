#pragma once
// Where a maximised document window joins its frame's menu bar: its system-menu box stands at
// the bar's left end and its restore box at the right end, and the menu's items lie between.
// The menu bar's painter and tracker call these; they answer "no boxes" for any other window.

#include "platform/user/user.h"

namespace platform::user {

// The active document window of the frame's MDI client when it is maximised, else NULL.
HWND mdiMaximizedChild(HWND frame);

struct MdiBarBoxes {
    HWND child;         // NULL: the bar has no boxes and items is the whole bar
    RECT sysBox{};      // the window's system-menu box
    RECT restoreBox{};  // its restore box
    RECT items{};       // what is left for the menu's items
};

// bar: the menu bar's rectangle in the frame's window coordinates, its bottom line included.
MdiBarBoxes mdiMenuBarBoxes(HWND frame, const RECT& bar);
// Draws both boxes (on a DC of the frame's window, as the bar is painted); the system-menu box
// inverted while the menu mode has it selected.
void mdiPaintMenuBarBoxes(HWND frame, HDC dc, const MdiBarBoxes& boxes,
                          bool systemSelected = false);
// A press at a screen point in the bar (window coordinates, as for painting). TRUE when it fell
// on the restore box and was dealt with here: the box works as a push button and restores the
// window when released on it. The system-menu box is a stop of the bar's own tracking, so that
// the arrow keys and the mouse move between it and the items.
bool mdiMenuBarPress(HWND frame, const RECT& bar, POINT screen);

}  // namespace platform::user
