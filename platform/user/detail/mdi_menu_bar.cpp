/*
 * Gives a maximised MDI child its system box and restore box at the two ends of the frame's menu
 * bar. The layout is computed afresh from the client's active child on each call, so painting and
 * hit testing share one geometry and no state is kept here. Boxes are in frame window coordinates,
 * while the mouse arrives in screen coordinates. A press on the restore box runs a tracking loop,
 * and a release inside it sends the child SC_RESTORE.
 */
#include "platform/user/detail/mdi_menu_bar.h"

// platform
#include "platform/user/detail/mdi_client.h"
#include "platform/user/detail/nonclient_draw.h"
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_track.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

using namespace metrics;

void drawSysBox(HDC dc, const RECT& box) {
    fillSolid(dc, box, GetSysColor(COLOR_MENU));
    // A document window's glyph: a short bar, where the frame's is a long one.
    const int w = 9;
    const int h = 3;
    // The extra 1 leaves room for the shadow: in a box 18 wide the bar starts at (18 - 9 - 1) / 2
    // = 4. The shadow is filled first, so only its right and bottom edges stay visible.
    const int x = box.left + (box.right - box.left - w - 1) / 2;
    const int y = box.top + (box.bottom - box.top - h - 1) / 2;
    fillSolid(dc, RECT{x + 1, y + 1, x + w + 1, y + h + 1}, GetSysColor(COLOR_BTNSHADOW));
    fillSolid(dc, RECT{x, y, x + w, y + h}, GetSysColor(COLOR_BTNHIGHLIGHT));
    frameSolid(dc, RECT{x, y, x + w, y + h}, GetSysColor(COLOR_WINDOWFRAME));
}

void drawRestoreBox(HDC dc, const RECT& box, bool pressed) {
    drawButtonBox(dc, box, pressed);
    RECT glyph = box;
    if (pressed)
        OffsetRect(&glyph, 1, 1);
    drawRestoreGlyph(dc, glyph, GetSysColor(COLOR_BTNTEXT));
}

void paintRestoreBox(HWND frame, const RECT& box, bool pressed) {
    // The menu bar lies outside the client area, so a window DC is needed.
    HDC dc = GetWindowDC(frame);
    if (!dc)
        return;
    drawRestoreBox(dc, box, pressed);
    ReleaseDC(frame, dc);
}

void trackRestoreBox(HWND frame, HWND child, const RECT& box, const RECT& window) {
    RECT onScreen = box;
    OffsetRect(&onScreen, window.left, window.top);
    bool pressed = true;
    paintRestoreBox(frame, box, true);
    // Repaints only when the pointer crosses the box's edge.
    auto follow = [&](POINT pt) {
        const bool now = rectContains(onScreen, pt);
        if (now != pressed && IsWindow(frame)) {
            pressed = now;
            paintRestoreBox(frame, box, pressed);
        }
    };
    POINT end;
    const TrackEnd how = runTrackingLoop(frame, {follow, {}}, end);
    // Messages handled during the loop may have destroyed the frame, and the child is checked for
    // the same reason below.
    if (!IsWindow(frame))
        return;
    paintRestoreBox(frame, box, false);
    if (how == TrackEnd::Released && rectContains(onScreen, end) && IsWindow(child))
        SendMessage(child, WM_SYSCOMMAND, SC_RESTORE, MAKELPARAM(end.x, end.y));
}

}  // namespace

HWND mdiMaximizedChild(HWND frame) {
    MdiClientPtr client = mdiClientOfFrame(frame);
    if (!client || !IsWindow(client->active) || !IsZoomed(client->active))
        return HWND();
    return client->active;
}

// Without a maximised child, or with too little room, child stays null and items is the whole bar.
// For a bar from 0 to 200 and a kCxSize of 18, the boxes take 0 to 18 and 182 to 200, leaving 19
// to 181 for the items.
MdiBarBoxes mdiMenuBarBoxes(HWND frame, const RECT& bar) {
    MdiBarBoxes boxes;
    boxes.items = bar;
    const HWND child = mdiMaximizedChild(frame);
    // Above the bar's bottom line, in the first row when the bar has wrapped.
    const int height = std::min(int(bar.bottom - bar.top), kCyMenu) - kCyBorder;
    if (!child || height <= 0 || bar.right - bar.left < 2 * (kCxSize + 1))
        return boxes;
    boxes.child = child;
    boxes.sysBox = RECT{bar.left, bar.top, bar.left + kCxSize, bar.top + height};
    boxes.restoreBox = RECT{bar.right - kCxSize, bar.top, bar.right, bar.top + height};
    boxes.items = RECT{boxes.sysBox.right + 1, bar.top, boxes.restoreBox.left - 1, bar.bottom};
    return boxes;
}

void mdiPaintMenuBarBoxes(HWND, HDC dc, const MdiBarBoxes& boxes, bool systemSelected) {
    if (!boxes.child)
        return;
    drawSysBox(dc, boxes.sysBox);
    if (systemSelected)
        InvertRect(dc, &boxes.sysBox);
    drawRestoreBox(dc, boxes.restoreBox, false);
}

// True means the press was used up and tracking has finished, by which time the frame may be gone.
// A press on the system box returns false and is left to the caller.
bool mdiMenuBarPress(HWND frame, const RECT& bar, POINT screen) {
    RECT window;
    GetWindowRect(frame, &window);
    const MdiBarBoxes boxes = mdiMenuBarBoxes(frame, bar);
    if (!boxes.child)
        return false;
    const POINT pt{screen.x - window.left, screen.y - window.top};
    if (!rectContains(boxes.restoreBox, pt))
        return false;
    trackRestoreBox(frame, boxes.child, boxes.restoreBox, window);
    return true;
}

}  // namespace platform::user
