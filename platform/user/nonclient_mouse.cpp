// Mouse work on the standard frame: moving by the caption, sizing by the border, pressing the
// caption boxes, and handing scroll-bar presses to the scroll-bar tracker.

#include "platform/user/detail/nonclient.h"

// platform
#include "platform/user/detail/nonclient_menu.h"
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_paint.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/detail/nonclient_track.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

using namespace metrics;

// Decides which coordinates SetWindowPos expects. An owned popup has no WS_CHILD and so counts as
// top level here.
bool isChild(HWND hwnd) {
    return (DWORD(GetWindowLong(hwnd, GWL_STYLE)) & WS_CHILD) != 0;
}

// Places the window at a rectangle given in screen coordinates.
void placeWindow(HWND hwnd, const RECT& screen, UINT flags) {
    // SetWindowPos takes a child's position relative to its parent's client area. If that area
    // starts at 54,73 on the screen, a child meant for 64,93 has to be placed at 10,20. The size
    // needs no conversion.
    POINT topLeft{screen.left, screen.top};
    if (isChild(hwnd))
        ScreenToClient(GetParent(hwnd), &topLeft);
    // SWP_NOZORDER makes the empty insert-after handle be ignored, so a drag leaves the stacking
    // as it was. With SWP_NOSIZE in flags the width and height passed here are ignored too.
    SetWindowPos(hwnd, HWND(), topLeft.x, topLeft.y, screen.right - screen.left,
                 screen.bottom - screen.top, flags | SWP_NOZORDER | SWP_NOACTIVATE);
}

// How far one arrow key moves a window or an edge.
constexpr int kKeyboardStep = 8;

// An arrow key as a step of the pointer; FALSE for any other key.
BOOL arrowStep(UINT vk, POINT& step) {
    // One key moves along one axis, so exactly one of x and y is set for an arrow and both stay 0
    // for other keys, which is what the result tests.
    step = POINT{vk == VK_LEFT    ? -kKeyboardStep
                 : vk == VK_RIGHT ? kKeyboardStep
                                  : 0,
                 vk == VK_UP     ? -kKeyboardStep
                 : vk == VK_DOWN ? kKeyboardStep
                                 : 0};
    return step.x != 0 || step.y != 0;
}

// The keyboard half of a drag: arrows move the pointer, and the drag with it, by a step;
// Enter ends it. onArrow may change the drag first (sizing picks its edge with the first
// arrow).
std::function<bool(UINT)> keyboardDrag(std::function<void(POINT)> move,
                                       std::function<void(UINT)> onArrow = {}) {
    // The returned handler copies move and onArrow, but the callers' lambdas refer to their local
    // variables. It must not be kept after the tracking call that it was made for.
    return [move, onArrow](UINT vk) {
        if (vk == VK_RETURN)
            return true;
        POINT step;
        if (!arrowStep(vk, step))
            return false;
        // This runs before the pointer is read and moved. Sizing takes its starting point here, so
        // the first arrow already counts as a full step: from 300 the pointer goes to 308 and the
        // edge moves by 8.
        if (onArrow)
            onArrow(vk);
        POINT pt;
        GetCursorPos(&pt);
        pt.x += step.x;
        pt.y += step.y;
        // The pointer itself holds the progress of the drag, since the next arrow starts again
        // from GetCursorPos. Without this line repeated arrows would all lead to the same place.
        SetCursorPos(pt.x, pt.y);
        move(pt);
        return false;
    };
}

// Moves the window while the tracking loop runs, and returns when the loop has ended. A zoomed
// window stays put.
void trackMove(HWND hwnd, POINT start, bool byKeyboard = false) {
    if (IsZoomed(hwnd))
        return;
    RECT original;
    GetWindowRect(hwnd, &original);
    RECT last = original;
    // The place is worked out from the original rectangle and the whole distance from start, so
    // rounding or skipped reports cannot add up. A window at 100,100 grabbed at 250,110 with the
    // pointer now at 300,160 goes to 150,150.
    auto moveTo = [&](POINT pt) {
        RECT rc = original;
        OffsetRect(&rc, pt.x - start.x, pt.y - start.y);
        // Skips reports that change nothing. As last starts out as the original, a click without
        // movement places nothing.
        if (EqualRect(&rc, &last) || !IsWindow(hwnd))
            return;
        last = rc;
        placeWindow(hwnd, rc, SWP_NOSIZE);
    };
    POINT end;
    const TrackEnd how =
        runTrackingLoop(hwnd, {moveTo, {}, byKeyboard ? keyboardDrag(moveTo) : nullptr}, end);
    // Messages are handled during the loop, and one of them may have destroyed the window.
    if (!IsWindow(hwnd))
        return;
    if (how == TrackEnd::Released) {
        // The release point may differ from the last reported move, so it is applied as well. A
        // drag that ended in another way puts the window back, if it had moved at all.
        moveTo(end);
    } else if (!EqualRect(&last, &original)) {
        placeWindow(hwnd, original, SWP_NOSIZE);
    }
}

// These four tests split a hit code into the edges that it drags. A corner answers to two of them
// and HTNOWHERE to none, which is how sizing from the keyboard starts without an edge. No code is
// both left and right, or both top and bottom.
bool sizesLeft(int hit) {
    return hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
}
// The size box counts as right here and as bottom below, so it drags like the bottom right corner.
bool sizesRight(int hit) {
    return hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT || hit == HTGROWBOX;
}
bool sizesTop(int hit) {
    return hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
}
bool sizesBottom(int hit) {
    return hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT || hit == HTGROWBOX;
}

// The smallest and largest window size a drag may reach, as width in x and height in y. In both
// directions the largest is at least the smallest.
struct TrackLimits {
    POINT minSize;
    POINT maxSize;
};

TrackLimits trackLimits(HWND hwnd) {
    MINMAXINFO info{};
    const int screenW = GetSystemMetrics(SM_CXSCREEN);
    const int screenH = GetSystemMetrics(SM_CYSCREEN);
    // The defaults are filled in before the message, so a window changes just the fields it cares
    // about. The largest size exceeds the screen by a frame on each side: with a frame of 4 and a
    // screen of 1024 it is 1032, placed at -4.
    info.ptMaxSize = {screenW + 2 * kCxFrame, screenH + 2 * kCyFrame};
    info.ptMaxPosition = {-kCxFrame, -kCyFrame};
    info.ptMinTrackSize = {kCxMinTrack, kCyMinTrack};
    info.ptMaxTrackSize = info.ptMaxSize;
    SendMessage(hwnd, WM_GETMINMAXINFO, 0, LPARAM(&info));
    TrackLimits limits;
    // The window may ask for a larger minimum but not for one below the constants. The maximum is
    // then raised to the minimum if needed, because std::clamp requires its lower bound not to
    // exceed its upper one.
    limits.minSize = {std::max(info.ptMinTrackSize.x, int(kCxMinTrack)),
                      std::max(info.ptMinTrackSize.y, int(kCyMinTrack))};
    limits.maxSize = {std::max(info.ptMaxTrackSize.x, limits.minSize.x),
                      std::max(info.ptMaxTrackSize.y, limits.minSize.y)};
    return limits;
}

// Sizes the window by the edges that hit names while the tracking loop runs. hit and start are
// plain copies that the keyboard path below rewrites during the drag.
void trackSize(HWND hwnd, int hit, POINT start, bool byKeyboard = false) {
    if (IsZoomed(hwnd) || IsIconic(hwnd))
        return;
    RECT original;
    GetWindowRect(hwnd, &original);
    const TrackLimits limits = trackLimits(hwnd);
    // WM_GETMINMAXINFO has just run the window's own code, which may have destroyed it.
    if (!IsWindow(hwnd))
        return;
    RECT last = original;
    auto sizeTo = [&](POINT pt) {
        const int dx = pt.x - start.x;
        const int dy = pt.y - start.y;
        RECT rc = original;
        // The dragged edge is limited relative to the opposite one, which stays where it is. With
        // the right edge at 400 and sizes from 100 to 1000, the left edge may lie between -600 and
        // 300.
        if (sizesLeft(hit))
            rc.left = std::clamp(original.left + dx, rc.right - limits.maxSize.x,
                                 rc.right - limits.minSize.x);
        if (sizesRight(hit))
            rc.right = std::clamp(original.right + dx, rc.left + limits.minSize.x,
                                  rc.left + limits.maxSize.x);
        if (sizesTop(hit))
            rc.top = std::clamp(original.top + dy, rc.bottom - limits.maxSize.y,
                                rc.bottom - limits.minSize.y);
        if (sizesBottom(hit))
            rc.bottom = std::clamp(original.bottom + dy, rc.top + limits.minSize.y,
                                   rc.top + limits.maxSize.y);
        if (EqualRect(&rc, &last) || !IsWindow(hwnd))
            return;
        last = rc;
        placeWindow(hwnd, rc, 0);
    };
    // From the keyboard no edge is held at first: the first arrow picks one, an arrow across
    // it adds the other to make a corner.
    auto pickEdge = [&](UINT vk) {
        // Traced from HTNOWHERE: Left gives x without y, so HTLEFT. Up then finds hasX set, keeps
        // the left side, adds the top and gives HTTOPLEFT. A later Right finds hasX set and
        // returns early, so it moves the held left edge instead of changing sides.
        const bool horizontal = vk == VK_LEFT || vk == VK_RIGHT;
        const bool hasX = sizesLeft(hit) || sizesRight(hit);
        const bool hasY = sizesTop(hit) || sizesBottom(hit);
        if ((horizontal && hasX) || (!horizontal && hasY))
            return;
        const bool left = hasX ? sizesLeft(hit) : vk == VK_LEFT;
        const bool top = hasY ? sizesTop(hit) : vk == VK_UP;
        const bool x = hasX || horizontal;
        const bool y = hasY || !horizontal;
        hit = x && y
                  ? (top ? (left ? HTTOPLEFT : HTTOPRIGHT) : (left ? HTBOTTOMLEFT : HTBOTTOMRIGHT))
              : x ? (left ? HTLEFT : HTRIGHT)
                  : (top ? HTTOP : HTBOTTOM);
        // The edges move from where the window is now.
        GetWindowRect(hwnd, &original);
        // Distances count from the pointer's present place, so mouse movement made before an edge
        // was held does not suddenly change the size.
        GetCursorPos(&start);
    };
    POINT end;
    // sizeTo reads hit by reference, so it follows the edge that pickEdge has just chosen. A mouse
    // drag passes no key handler, as its edge is known from the hit code.
    const TrackEnd how = runTrackingLoop(
        hwnd, {sizeTo, {}, byKeyboard ? keyboardDrag(sizeTo, pickEdge) : nullptr}, end);
    if (!IsWindow(hwnd))
        return;
    if (how == TrackEnd::Released) {
        sizeTo(end);
    } else if (!EqualRect(&last, &original)) {
        placeWindow(hwnd, original, 0);
    }
}

// Layout rectangles start from the window's own top left corner while the pointer is in screen
// coordinates, hence the shift. Any box other than HTMINBUTTON is taken as the maximise box.
RECT boxOnScreen(HWND hwnd, int box) {
    const NcLayout l = layoutOfWindow(hwnd);
    RECT rc = box == HTMINBUTTON ? l.minBox : l.maxBox;
    RECT window;
    GetWindowRect(hwnd, &window);
    OffsetRect(&rc, window.left, window.top);
    return rc;
}

void setPressedBox(HWND hwnd, int box) {
    NcState& state = ncState(hwnd);
    // The pointer reports many moves inside one box; without this test each of them would repaint
    // the caption.
    if (state.pressedBox == box)
        return;
    // Stored before painting because paintCaption reads it from the state. A full frame repaint
    // during the press reads the same field and shows the box pressed too.
    state.pressedBox = box;
    paintCaption(hwnd);
}

// A caption box works as a push button: pressed while the pointer is on it, acting when the
// button is released there.
void trackBox(HWND hwnd, int box) {
    setPressedBox(hwnd, box);
    auto follow = [&](POINT pt) {
        if (!IsWindow(hwnd))
            return;
        // Worked out anew for each report, so the box is still found if the window moved or
        // changed its layout during the press.
        const RECT rc = boxOnScreen(hwnd, box);
        setPressedBox(hwnd, PtInRect(&rc, pt) ? box : HTNOWHERE);
    };
    POINT end;
    const TrackEnd how = runTrackingLoop(hwnd, {follow, {}}, end);
    if (!IsWindow(hwnd))
        return;
    // The box is drawn raised before the command goes out, since the command may change the frame
    // or destroy the window.
    setPressedBox(hwnd, HTNOWHERE);
    const RECT rc = boxOnScreen(hwnd, box);
    if (how != TrackEnd::Released || !PtInRect(&rc, end))
        return;
    WPARAM command = SC_MINIMIZE;
    // On a zoomed window the same box restores. The command goes through WM_SYSCOMMAND, so the
    // window's procedure sees it first and can act on it or swallow it.
    if (box == HTMAXBUTTON)
        command = IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE;
    SendMessage(hwnd, WM_SYSCOMMAND, command, MAKELPARAM(end.x, end.y));
}

// Hands the press to the tracker for that part. The move, size and box trackers run their own
// loop, so the window may be gone when they return, and it is not touched afterwards. Other codes,
// such as HTBORDER, do nothing.
LRESULT buttonDown(HWND hwnd, int hit, POINT screen) {
    switch (hit) {
        case HTCAPTION:
            trackMove(hwnd, screen);
            break;
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTBOTTOM:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
        case HTGROWBOX:
            trackSize(hwnd, hit, screen);
            break;
        case HTMINBUTTON:
        case HTMAXBUTTON:
            trackBox(hwnd, hit);
            break;
        case HTVSCROLL:
            trackScrollBar(hwnd, SB_VERT, screen);
            break;
        case HTHSCROLL:
            trackScrollBar(hwnd, SB_HORZ, screen);
            break;
        case HTSYSMENU:
            openSystemMenu(hwnd, screen);
            break;
        case HTMENU:
            trackMenuBar(hwnd, screen);
            break;
        default:
            break;
    }
    return 0;
}

LRESULT doubleClick(HWND hwnd, int hit, POINT screen) {
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    switch (hit) {
        case HTCAPTION:
            // A window without a maximise box ignores a double click on its caption. An iconic or
            // zoomed one goes back to normal, and any other is maximised.
            if (style & WS_MAXIMIZEBOX)
                SendMessage(hwnd, WM_SYSCOMMAND,
                            IsZoomed(hwnd) || IsIconic(hwnd) ? SC_RESTORE : SC_MAXIMIZE,
                            MAKELPARAM(screen.x, screen.y));
            return 0;
        case HTSYSMENU:
            SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, MAKELPARAM(screen.x, screen.y));
            return 0;
        case HTVSCROLL:
        case HTHSCROLL:
        case HTMINBUTTON:
        case HTMAXBUTTON:
            // Quick clicks on a bar or a box each count as a press.
            return buttonDown(hwnd, hit, screen);
        default:
            return 0;
    }
}

}  // namespace

void moveByKeyboard(HWND hwnd) {
    if (IsZoomed(hwnd) || !IsWindowVisible(hwnd))
        return;
    // The pointer goes to the middle of the caption, where a mouse drag would hold it.
    RECT rc;
    GetWindowRect(hwnd, &rc);
    // The same point is used for the pointer and as the start of the drag, so the window does not
    // jump when tracking begins. A window from 100 to 400 gets x = 250.
    POINT start{(rc.left + rc.right) / 2, rc.top + kCyFrame + kCyCaption / 2};
    SetCursorPos(start.x, start.y);
    trackMove(hwnd, start, true);
}

void sizeByKeyboard(HWND hwnd) {
    if (IsZoomed(hwnd) || IsIconic(hwnd) || !IsWindowVisible(hwnd))
        return;
    RECT rc;
    GetWindowRect(hwnd, &rc);
    POINT start{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    SetCursorPos(start.x, start.y);
    // Starts from the window's centre with HTNOWHERE, so pointer movement sizes nothing until an
    // arrow has picked an edge.
    trackSize(hwnd, HTNOWHERE, start, true);
}

// The default action for non-client mouse messages. The hit code arrives in wParam as worked out
// earlier and is not tested again here; messages other than a left press or double click are
// answered with 0.
LRESULT defNcMouse(HWND hwnd, UINT message, WPARAM hitTest, POINT screen) {
    if (!IsWindow(hwnd))
        return 0;
    const int hit = int(hitTest);
    switch (message) {
        case WM_NCLBUTTONDOWN:
            return buttonDown(hwnd, hit, screen);
        case WM_NCLBUTTONDBLCLK:
            return doubleClick(hwnd, hit, screen);
        default:
            return 0;
    }
}

}  // namespace platform::user
