// The standard scroll bars' API: ranges, positions and visibility of a window's bars.

#include "platform/user/user.h"

// platform
#include "platform/user/detail/nonclient_paint.h"
#include "platform/user/detail/nonclient_state.h"

// std
#include <algorithm>
#include <utility>

using platform::user::ncState;
using platform::user::ScrollBarState;

namespace {

bool isWindowBar(int bar) {
    return bar == SB_VERT || bar == SB_HORZ;
}

// A bar that appears or goes changes the client area: the window recomputes its frame and
// hears about the new size.
void frameChanged(HWND hwnd) {
    SetWindowPos(hwnd, HWND(), 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Records the bar's visibility; true when that changed it.
bool setShown(HWND hwnd, int bar, bool show) {
    const bool was = platform::user::scrollBarShown(hwnd, bar);
    ScrollBarState& s = ncState(hwnd).bars[bar];
    s.shown = show;
    s.set = true;
    return was != show;
}

}  // namespace

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    if (!IsWindow(hwnd) || !isWindowBar(bar))
        return 0;
    ScrollBarState& s = ncState(hwnd).bars[bar];
    const int previous = s.pos;
    s.pos = std::clamp(pos, s.minPos, s.maxPos);
    s.set = true;
    if (redraw && s.pos != previous && IsWindowVisible(hwnd))
        platform::user::paintScrollBar(hwnd, bar);
    return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
    if (!IsWindow(hwnd) || !isWindowBar(bar))
        return 0;
    const platform::user::NcState* state = platform::user::findNcState(hwnd);
    return state ? state->bars[bar].pos : 0;
}

void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    if (!IsWindow(hwnd) || !isWindowBar(bar))
        return;
    if (minPos > maxPos)
        std::swap(minPos, maxPos);
    ScrollBarState& s = ncState(hwnd).bars[bar];
    s.minPos = minPos;
    s.maxPos = maxPos;
    s.pos = std::clamp(s.pos, minPos, maxPos);
    s.set = true;
    // An empty range takes the bar away; a real one brings it back.
    if (setShown(hwnd, bar, maxPos > minPos))
        frameChanged(hwnd);
    else if (redraw && maxPos > minPos && IsWindowVisible(hwnd))
        platform::user::paintScrollBar(hwnd, bar);
}

void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    int lo = 0;
    int hi = 0;
    if (IsWindow(hwnd) && isWindowBar(bar)) {
        const platform::user::NcState* state = platform::user::findNcState(hwnd);
        if ((state && state->bars[bar].set) || platform::user::scrollBarShown(hwnd, bar)) {
            const ScrollBarState fresh;
            const ScrollBarState& s = state ? state->bars[bar] : fresh;
            lo = s.minPos;
            hi = s.maxPos;
        }
    }
    if (minPos)
        *minPos = lo;
    if (maxPos)
        *maxPos = hi;
}

void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    if (!IsWindow(hwnd))
        return;
    bool changed = false;
    if (bar == SB_VERT || bar == SB_BOTH)
        changed |= setShown(hwnd, SB_VERT, show != FALSE);
    if (bar == SB_HORZ || bar == SB_BOTH)
        changed |= setShown(hwnd, SB_HORZ, show != FALSE);
    if (changed)
        frameChanged(hwnd);
}
