// Placement and state: positions, sizes, Z order, showing, maximising, minimising, enabling,
// and coordinate conversions.

#include "platform/user/internal/window.h"

// platform
#include "platform/user/detail/desktop_icon.h"
#include "platform/user/internal/input.h"
#include "platform/user/detail/nonclient_layout.h"
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <map>
#include <vector>

namespace platform::user {

namespace {

// Compares extents only, so two rectangles of one size at different places count as the same.
bool sameSize(const RECT& a, const RECT& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

// Gives the WM_SIZE kind from the state flags. They must already be set when setWindowPos runs, as
// maximize, minimize and restore take care to do.
WPARAM sizeKind(const Window& w) {
    return w.iconic ? SIZE_MINIMIZED : w.zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
}

// Moves the window in its parent's list; true when the order changed.
bool restack(Window& w, HWND after) {
    Window* p = parentOf(w);
    if (!p)
        return false;
    std::vector<HWND>& list = p->children;
    const size_t was = siblingIndex(*p, w.hwnd);
    if (was == kNotASibling)
        return false;
    // The window leaves the list before the index of its new neighbour is looked up, so that index
    // needs no correction. With children A, B, C and A going after C, was is 0, the list becomes
    // B, C, C is found at 1, and A goes in at 2.
    list.erase(list.begin() + long(was));
    // The front of the list is the top of the Z order. A null handle lands here, and so does one
    // that is not a sibling.
    size_t to = 0;
    // The handle value 1 is HWND_BOTTOM.
    if (WORD(after) == 1) {
        to = list.size();
    } else if (after) {
        const size_t at = siblingIndex(*p, after);
        to = at == kNotASibling ? 0 : at + 1;
    }
    list.insert(list.begin() + long(to), w.hwnd);
    // Both numbers are positions in the full list, so they are equal exactly when the window went
    // back to where it was.
    return to != was;
}

// The part of the new client area that still shows what it showed before.
void invalidateAfterResize(Window& w, const RECT& oldClient) {
    const UINT cs = w.cls->wc.style;
    const bool widthChanged = oldClient.right - oldClient.left != w.client.right - w.client.left;
    const bool heightChanged = oldClient.bottom - oldClient.top != w.client.bottom - w.client.top;
    // In window coordinates, with the frame included; the client rectangles are measured from the
    // same corner.
    Region stale(RECT{0, 0, w.width(), w.height()});
    // Old pixels are kept only if the client area starts at the same place in the window and the
    // class does not ask for a full redraw in the direction that changed. A client area growing
    // from 200x100 to 220x110 then keeps 200x100, leaving a 20 pixel strip at the right, a 10
    // pixel one at the bottom and the frame to repaint.
    if (!((cs & CS_HREDRAW) && widthChanged) && !((cs & CS_VREDRAW) && heightChanged) &&
        oldClient.left == w.client.left && oldClient.top == w.client.top) {
        RECT keep;
        IntersectRect(&keep, &oldClient, &w.client);
        stale.subtractRect(keep);
    }
    markFrameDirty(w);
    exposeWindowArea(w, stale, true);
}

// A child hands the focus to its parent, a top-level window to nobody. SetFocus sends messages
// whose handlers may destroy the window, so callers must look it up again by handle afterwards.
void moveFocusOutOf(Window& w) {
    Window* f = liveWindow(core().focus);
    if (f && isDescendant(w, *f))
        SetFocus(w.isChild() ? w.parent : HWND());
}

}  // namespace

// Switches the style bit and brings the screen into line with it; a call that changes nothing has
// no effect. WM_SHOWWINDOW is not sent from here but by ShowWindow, so showing through
// SWP_SHOWWINDOW does not send it.
void setVisible(Window& w, bool show) {
    if (w.visible() == show)
        return;
    HWND h = w.hwnd;
    if (show) {
        w.style |= WS_VISIBLE;
        if (w.top)
            driver().showSurface(w.top->surface, !w.iconic);
        exposeWindowArea(w, Region(RECT{0, 0, w.width(), w.height()}), true);
    } else {
        // The focus leaves while the window still counts as visible. The reference w must not be
        // used after this, only the handle.
        moveFocusOutOf(w);
        Window* again = liveWindow(h);
        if (!again)
            return;
        again->style &= ~WS_VISIBLE;
        if (again->top) {
            driver().showSurface(again->top->surface, false);
            activateNext(*again);
        } else if (Window* p = parentOf(*again)) {
            // The rectangle is in the parent's client coordinates, which is what a child's rect
            // holds.
            exposeInParent(*p, again->rect, h);
        }
        if (core().capture == h)
            ReleaseCapture();
    }
}

// The largest size a top-level window may take: the screen plus one sizing border on each side,
// the same margin maximizedRect adds. A screen of 800x600 with borders 4 wide allows 808x608.
SIZE maxTopLevelSize() {
    // From the driver itself: the first top-level window may come before anything else has
    // asked for the screen.
    const SIZE screen = driver().screenSize();
    return SIZE{screen.cx + 2 * GetSystemMetrics(SM_CXFRAME),
                screen.cy + 2 * GetSystemMetrics(SM_CYFRAME)};
}

// The common path for moving, sizing, restacking, showing and hiding. Messages sent on the way can
// destroy the window, so it is looked up again by handle after them. FALSE means it was gone
// before the change was complete.
BOOL setWindowPos(Window& w, HWND after, int x, int y, int cx, int cy, UINT flags) {
    HWND h = w.hwnd;
    // Copies, because both rectangles in the window are overwritten below and the old values
    // decide what to repaint and which messages to send.
    RECT old = w.rect;
    RECT oldClient = w.client;
    WINDOWPOS pos{h, after, x, y, std::max(0, cx), std::max(0, cy), flags};
    // The flags are turned into real numbers before the message goes out, so the handler sees the
    // rectangle the window would have.
    if (flags & SWP_NOMOVE) {
        pos.x = old.left;
        pos.y = old.top;
    }
    if (flags & SWP_NOSIZE) {
        pos.cx = old.right - old.left;
        pos.cy = old.bottom - old.top;
    }
    // The handler may change the position and size in pos, so the code below takes them from there
    // and not from the arguments.
    callWindowProc(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    Window* wp = liveWindow(h);
    if (!wp)
        return FALSE;
    Window& win = *wp;
    // Limited after the handler has had its say, so it cannot ask for more. Children are not
    // limited, since one may well be larger than the screen to be scrolled.
    if (!win.isChild()) {
        const SIZE largest = maxTopLevelSize();
        pos.cx = std::min(pos.cx, int(largest.cx));
        pos.cy = std::min(pos.cy, int(largest.cy));
    }
    // The sizes are held at zero again because the handler may have written negative ones.
    RECT next{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)};
    const bool moved = next.left != old.left || next.top != old.top;
    const bool sized = !sameSize(next, old);
    const bool frame = (flags & SWP_FRAMECHANGED) != 0;

    // What the child leaves uncovered; where it stays, its own repaint covers the parent.
    if (win.visible() && win.isChild() && (moved || sized) && !(flags & SWP_NOREDRAW))
        if (Window* p = parentOf(win)) {
            // Worked out while the window still has its old rectangle. A child of 100x100 moved 20
            // to the right uncovers only the 20 pixel strip at its old left edge; one being hidden
            // uncovers all of its old rectangle.
            Region uncovered(old);
            if (!(flags & SWP_HIDEWINDOW))
                uncovered.subtractRect(
                    RECT{pos.x, pos.y, pos.x + std::max(0, pos.cx), pos.y + std::max(0, pos.cy)});
            exposeInParent(*p, uncovered, h);
        }

    bool restacked = false;
    if (!(flags & SWP_NOZORDER))
        restacked = restack(win, after);
    win.rect = next;
    if (sized || frame)
        recalcClientArea(win);
    // Recalculating the client area asks the window through WM_NCCALCSIZE, and that handler may
    // have destroyed it.
    wp = liveWindow(h);
    if (!wp)
        return FALSE;
    if (wp->top) {
        // A new size needs a new backing store, while a plain move only tells the driver where the
        // surface is now.
        if (sized)
            resizeBackingStore(*wp);
        else if (moved)
            driver().setSurfaceRect(wp->top->surface, wp->rect);
        if (restacked && !after)
            driver().raiseSurface(wp->top->surface);
    }
    if (!(flags & SWP_NOREDRAW) && wp->visible()) {
        // A child's pixels do not travel with it on the surface, nor do its children's.
        if (wp->isChild() && (moved || restacked))
            exposeWindowArea(*wp, Region(RECT{0, 0, wp->width(), wp->height()}), true);
        else if (sized || frame)
            invalidateAfterResize(*wp, oldClient);
    }
    // Done after the rectangle is in place, so a window being shown appears at its new position
    // and not first at the old one.
    if (flags & SWP_SHOWWINDOW)
        setVisible(*wp, true);
    else if (flags & SWP_HIDEWINDOW)
        setVisible(*wp, false);
    wp = liveWindow(h);
    if (!wp)
        return FALSE;
    if (!(flags & SWP_NOACTIVATE) && !wp->isChild() && wp->visible() &&
        ((flags & SWP_SHOWWINDOW) || restacked))
        activateWindow(h, WA_ACTIVE);

    pos = WINDOWPOS{h, after, wp->rect.left, wp->rect.top, wp->width(), wp->height(), flags};
    callWindowProc(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    wp = liveWindow(h);
    // TRUE, as the change had been carried out before the handler destroyed the window.
    if (!wp)
        return TRUE;
    // The client area can change size while the window does not, for example when SWP_FRAMECHANGED
    // follows a change of the border style.
    const bool clientSized = !sameSize(oldClient, wp->client);
    if (sized || clientSized) {
        RECT c = clientRect(*wp);
        callWindowProc(h, WM_SIZE, sizeKind(*wp), MAKELPARAM(c.right, c.bottom));
    }
    wp = liveWindow(h);
    // WM_MOVE carries the client origin, not the window corner: a child at (20, 200) whose client
    // area starts at (16, 4) reports (36, 204). The casts through short keep negative positions as
    // signed 16-bit values.
    if (wp && (moved || oldClient.left != wp->client.left || oldClient.top != wp->client.top))
        callWindowProc(h, WM_MOVE, 0,
                       MAKELPARAM(WORD(short(wp->rect.left + wp->client.left)),
                                  WORD(short(wp->rect.top + wp->client.top))));
    return TRUE;
}

namespace {

// A child fills its parent's client area, a top-level window the desktop. With borders 4 wide, a
// desktop of 800x600 gives (-4, -4, 804, 604).
RECT maximizedRect(const Window& w) {
    RECT area = w.isChild() && parentOf(w) ? clientRect(*parentOf(w)) : desktopWindow().rect;
    // The sizing border lies outside the area, as Win16 maximises.
    if (w.style & WS_THICKFRAME) {
        int e = GetSystemMetrics(SM_CXFRAME);
        InflateRect(&area, e, GetSystemMetrics(SM_CYFRAME));
    }
    return area;
}

// Must run before the state flags change. A window that goes from maximised to minimised keeps the
// rectangle it had before it was maximised, because the second call finds zoomed set and leaves it
// alone.
void rememberNormal(Window& w) {
    if (!w.zoomed && !w.iconic) {
        w.normal = w.rect;
        w.hasNormal = true;
    }
}

// Leaves the Z order and activation alone. SWP_FRAMECHANGED has the client area recalculated even
// if the size stays the same, since the state bits in the style have just changed.
void place(Window& w, const RECT& rc) {
    setWindowPos(w, HWND(), rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void maximize(Window& w) {
    if (w.zoomed)
        return;
    rememberNormal(w);
    const bool wasIconic = w.iconic;
    // The flags and style are set before place, so the WM_SIZE sent from there already reports
    // SIZE_MAXIMIZED.
    w.zoomed = true;
    w.iconic = false;
    w.desktopIcon = false;
    w.style = (w.style | WS_MAXIMIZE) & ~WS_MINIMIZE;
    if (w.top) {
        driver().setSurfaceState(w.top->surface, true, false);
        // setVisible keeps the surface of a minimised window off the screen, so leaving that state
        // has to show it.
        if (wasIconic && w.visible())
            driver().showSurface(w.top->surface, true);
    }
    place(w, maximizedRect(w));
}

// Takes one of three ways: a top-level window drawn as an icon on our own desktop, one whose icon
// the host shows, or a child that shrinks inside its parent.
void minimize(Window& w) {
    if (w.iconic)
        return;
    rememberNormal(w);
    HWND h = w.hwnd;
    moveFocusOutOf(w);
    Window* wp = liveWindow(h);
    if (!wp)
        return;
    wp->iconic = true;
    wp->zoomed = false;
    wp->style = (wp->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
    if (wp->top && !driver().hostShowsIcons()) {
        // Nothing on the host would show it or give it back: it stays on the screen as its
        // icon, at the bottom, as the desktop showed icons.
        wp->desktopIcon = true;
        place(*wp, desktopIconRect(*wp));
        if (Window* again = liveWindow(h))
            activateNext(*again);
        return;
    }
    if (wp->top) {
        // The host shows the icon and gives the window back; a surface taken off the screen
        // would be forgotten by it.
        driver().setSurfaceState(wp->top->surface, false, true);
        activateNext(*wp);
        RECT c = clientRect(*wp);
        // This way does not go through setWindowPos, so WM_SIZE has to be sent here.
        callWindowProc(h, WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(c.right, c.bottom));
        return;
    }
    // A child becomes its icon at the bottom left of its parent.
    Window* p = parentOf(*wp);
    // With 32x32 icons and a parent client area of 300x200, the child ends up at (0, 160, 40,
    // 200).
    RECT area = p ? clientRect(*p) : RECT{0, 0, 0, 0};
    int cx = GetSystemMetrics(SM_CXICON) + 8;
    int cy = GetSystemMetrics(SM_CYICON) + 8;
    place(*wp, RECT{area.left, area.bottom - cy, area.left + cx, area.bottom});
}

void restore(Window& w) {
    if (!w.zoomed && !w.iconic)
        return;
    const bool wasIconic = w.iconic;
    w.zoomed = false;
    w.iconic = false;
    w.desktopIcon = false;
    w.style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
    if (w.top) {
        driver().setSurfaceState(w.top->surface, false, false);
        if (wasIconic && w.visible())
            driver().showSurface(w.top->surface, true);
    }
    // A window that never left the normal state through rememberNormal has no remembered rectangle
    // and stays where it is.
    place(w, w.hasNormal ? w.normal : w.rect);
    if (Window* again = liveWindow(w.hwnd); again && wasIconic && again->visible())
        exposeWindowArea(*again, Region(RECT{0, 0, again->width(), again->height()}), true);
}

}  // namespace

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = liveWindow(hwnd);
    return w ? setWindowPos(*w, insertAfter, x, y, cx, cy, flags) : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, HWND(), x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

namespace {

// The arguments of one SetWindowPos call, held until EndDeferWindowPos makes it.
struct DeferredPos {
    HWND hwnd;
    HWND after;
    int x, y, cx, cy;
    UINT flags;
};

// The open batches by handle value; a handle is valid exactly as long as it has an entry here.
std::map<WORD, std::vector<DeferredPos>>& deferred() {
    static std::map<WORD, std::vector<DeferredPos>> d;
    return d;
}

}  // namespace

// The expected number of windows is not needed, since the list grows as required.
HDWP BeginDeferWindowPos(int) {
    static WORD next = 0;
    do {
        // The sum is an int, so after 65535 it is 65536, which WORD turns into 0; the loop then
        // goes round once more and yields 1. Zero is the failure value, and numbers of open
        // batches are passed over.
        next = WORD(next + 1 ? next + 1 : 1);
    } while (!next || deferred().count(next));
    deferred()[next];
    return HDWP(next);
}

HDWP DeferWindowPos(HDWP dwp, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    UINT flags) {
    auto it = deferred().find(WORD(dwp));
    if (it == deferred().end() || !IsWindow(hwnd))
        return HDWP();
    it->second.push_back(DeferredPos{hwnd, insertAfter, x, y, cx, cy, flags});
    return dwp;
}

BOOL EndDeferWindowPos(HDWP dwp) {
    auto it = deferred().find(WORD(dwp));
    if (it == deferred().end())
        return FALSE;
    // The list is taken out and its entry erased before any window moves, because handlers run by
    // SetWindowPos may open or end batches of their own and change the map.
    std::vector<DeferredPos> list = std::move(it->second);
    deferred().erase(it);
    // Results are ignored: a window destroyed since it was added makes its own call fail, and the
    // rest still move.
    for (const DeferredPos& p : list) SetWindowPos(p.hwnd, p.after, p.x, p.y, p.cx, p.cy, p.flags);
    return TRUE;
}

// Returns whether the window was visible before, not whether the call succeeded. An unknown
// command changes nothing.
BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    const BOOL was = w->visible() ? TRUE : FALSE;
    bool show = true;
    bool activate = !w->isChild();
    switch (command) {
        case SW_HIDE:
            show = false;
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            restore(*w);
            break;
        case SW_SHOWNOACTIVATE:
            restore(*w);
            activate = false;
            break;
        case SW_SHOW:
            break;
        case SW_SHOWNA:
            activate = false;
            break;
        case SW_SHOWMAXIMIZED:
            maximize(*w);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
        case SW_SHOWMINNOACTIVE:
            // show stays true, so a hidden window that is minimised also gets the visible style.
            minimize(*w);
            activate = false;
            break;
        default:
            return was;
    }
    w = liveWindow(hwnd);
    if (!w)
        return was;
    // WM_SHOWWINDOW goes out before the style changes, and only if visibility really changes. Its
    // handler may destroy the window, hence the second lookup.
    if (w->visible() != show) {
        callWindowProc(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (Window* again = liveWindow(hwnd))
            setVisible(*again, show);
    }
    w = liveWindow(hwnd);
    if (w && show && activate && !w->iconic) {
        raiseWithOwnedWindows(*w);
        activateWindow(hwnd, WA_ACTIVE);
    }
    return was;
}

// A window counts as visible only if its ancestors below the desktop are too, so a child with
// WS_VISIBLE inside a hidden parent gives FALSE.
BOOL IsWindowVisible(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    for (Window* c = w; c && c->hwnd != core().desktop; c = parentOf(*c))
        if (!c->visible())
            return FALSE;
    return TRUE;
}

BOOL IsZoomed(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w && w->zoomed;
}

BOOL IsIconic(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w && w->iconic;
}

// Returns whether the window was disabled before, so FALSE does not mean failure.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
    // Already in the wanted state: nothing changes and WM_ENABLE is not sent.
    if (bool(enable) == !wasDisabled)
        return wasDisabled;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // Unlike hiding, disabling leaves the focus with no window instead of passing it to the
        // parent.
        if (Window* f = liveWindow(core().focus); f && isDescendant(*w, *f))
            SetFocus(HWND());
        if (Window* c = liveWindow(core().capture); c && isDescendant(*w, *c))
            ReleaseCapture();
    }
    SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w && !(w->style & WS_DISABLED);
}

void GetWindowRect(HWND hwnd, RECT* rect) {
    if (!rect)
        return;
    if (hwnd == core().desktop) {
        *rect = desktopWindow().rect;
        return;
    }
    Window* w = liveWindow(hwnd);
    if (!w) {
        *rect = RECT{0, 0, 0, 0};
        return;
    }
    if (isTopLevel(*w)) {
        *rect = w->rect;
        return;
    }
    // A child's rect is relative to its parent's client area and has to be carried over to the
    // screen. A handle that is not live gives an empty rectangle above.
    POINT tl{w->rect.left, w->rect.top};
    if (Window* p = parentOf(*w))
        tl = clientToScreen(*p, tl);
    *rect = RECT{tl.x, tl.y, tl.x + w->width(), tl.y + w->height()};
}

void GetClientRect(HWND hwnd, RECT* rect) {
    if (!rect)
        return;
    if (hwnd == core().desktop) {
        *rect = desktopWindow().rect;
        return;
    }
    Window* w = liveWindow(hwnd);
    *rect = w ? clientRect(*w) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = liveWindow(hwnd);
    if (w && point)
        *point = clientToScreen(*w, *point);
}

// Subtracts the screen position of the client origin: if that is (36, 204), the screen point (41,
// 209) becomes (5, 5). A dead handle leaves the point as it was.
void ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = liveWindow(hwnd);
    if (!w || !point)
        return;
    POINT o = clientToScreen(*w, POINT{0, 0});
    point->x -= o.x;
    point->y -= o.y;
}

// Converts the points in place by the distance between the two client origins. A null handle
// leaves its origin at (0, 0) and so stands for screen coordinates.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    if (!points)
        return;
    POINT a{0, 0}, b{0, 0};
    if (Window* f = liveWindow(from))
        a = clientToScreen(*f, a);
    if (Window* t = liveWindow(to))
        b = clientToScreen(*t, b);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    Window* w = liveWindow(hwnd);
    if (!w || !placement)
        return FALSE;
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = 0;
    placement->showCmd = w->iconic      ? SW_SHOWMINIMIZED
                         : w->zoomed    ? SW_SHOWMAXIMIZED
                         : w->visible() ? SW_SHOWNORMAL
                                        : SW_HIDE;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // The remembered rectangle counts only while the window is maximised or minimised. In the
    // normal state it may be out of date, as later moves do not update it.
    placement->rcNormalPosition = (w->zoomed || w->iconic) && w->hasNormal ? w->normal : w->rect;
    return TRUE;
}

// The zeros are ignored because of the flags. Without SWP_NOACTIVATE, a visible top-level window
// that really changes place in the order is also activated.
BOOL BringWindowToTop(HWND hwnd) {
    return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
