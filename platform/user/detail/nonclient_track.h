#pragma once
// The one modal mouse loop behind every non-client drag: moving, sizing, pressing a caption
// box and working a scroll bar. It holds the capture, feeds pointer moves (screen
// coordinates) and its own timer to the caller, dispatches everything else, and ends on the
// button's release, on Escape, on losing the capture or when the window goes.

#include "platform/user/user.h"

// std
#include <functional>

namespace platform::user {

enum class TrackEnd { Released, Cancelled };

struct TrackCallbacks {
    std::function<void(POINT)> move;  // every pointer move, screen coordinates
    std::function<void()> timer;      // WM_TIMER for kTrackTimerId on the window
    // A key pressed while tracking (Escape aside, which cancels); TRUE ends the drag as if
    // the button had been released. Without it, keys are swallowed.
    std::function<bool(UINT vk)> key;
};

// The timer a tracking loop may set on its window; an id programs do not pick.
inline constexpr UINT kTrackTimerId = 0xFE51;

// Runs the loop; `end` gets the pointer's last position (screen coordinates).
TrackEnd runTrackingLoop(HWND hwnd, const TrackCallbacks& callbacks, POINT& end);

// A screen point in the window's own coordinates (origin at its top-left corner).
POINT screenToWindow(HWND hwnd, POINT screen);

void trackScrollBar(HWND hwnd, int bar, POINT screen);

}  // namespace platform::user
