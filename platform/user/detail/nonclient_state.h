#pragma once
// Per-window non-client state: the standard scroll bars' ranges and positions, the caption's
// active look, and what a tracking loop is pressing, so a repaint in the middle of a drag
// draws what the user sees. Kept by window handle and dropped when the window goes.

#include "platform/user/detail/nonclient_layout.h"
#include "platform/user/detail/scrollbar_layout.h"

// std
#include <optional>

namespace platform::user {

struct ScrollBarState {
    int minPos = 0;
    int maxPos = 100;  // a new window's bar starts with a range of 0..100
    int pos = 0;
    std::optional<bool> shown;  // unset: as the window was created (WS_VSCROLL/WS_HSCROLL)
    bool set = false;           // the program has given a range, a position or a visibility
    ScrollPart pressed = ScrollPart::None;
    int thumbAt = -1;  // the dragged thumb's leading edge, or -1
};

struct NcState {
    ScrollBarState bars[2];  // indexed by SB_HORZ and SB_VERT
    std::optional<bool> active;
    int pressedBox = HTNOWHERE;  // HTMINBUTTON or HTMAXBUTTON while held down
};

// The window's state, made on first use. The reference is valid until the window is dropped.
NcState& ncState(HWND hwnd);
// Null when the window has no state yet.
NcState* findNcState(HWND hwnd);
void dropNcState(HWND hwnd);

bool scrollBarShown(HWND hwnd, int bar);
bool captionActive(HWND hwnd);

// The layout of a window as it is now, in window coordinates; the second form for a size the
// window is about to take.
NcLayout layoutOfWindow(HWND hwnd);
NcLayout layoutOfWindow(HWND hwnd, int width, int height);

// The window's client rectangle in window coordinates, as the window itself computed it.
RECT clientInWindow(HWND hwnd);

}  // namespace platform::user
