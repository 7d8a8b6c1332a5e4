#pragma once
// The system caret's hooks for the rest of the core. It is drawn by inverting pixels of the
// backing store, so anything that draws on the same surface takes it off first.

#include "platform/user/internal/window.h"

namespace platform::user {

// Around drawing on a top-level's surface (DCs, scrolling): the caret is taken off the
// pixels while any such drawing is open and put back after the last one ends.
void caretSuspend(const Window& top);
void caretResume(const Window& top);
void caretWindowDestroyed(HWND hwnd);
// Milliseconds until the caret next blinks, or -1 when it does not blink.
int caretMsUntilBlink();
void caretBlinkIfDue();

struct CaretInfo {
    HWND owner;
    POINT pos{0, 0};
    SIZE size{0, 0};
    int hideCount = 0;
    bool drawn = false;  // inverted on the backing store now
};
CaretInfo caretInfo();

}  // namespace platform::user
