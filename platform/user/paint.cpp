// Painting: who needs WM_NCPAINT and WM_PAINT, sending them, and BeginPaint/EndPaint.

#include "platform/user/internal/paint.h"

// platform
#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/objects.h"
#include "platform/user/internal/caret.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

// The flag is cleared before the call, so a frame marked dirty again by the handler stays marked
// for another round.
void sendNcPaint(HWND h) {
    if (Window* w = liveWindow(h)) {
        w->ncDirty = false;
        callWindowProc(h, WM_NCPAINT, 1, 0);
    }
}

void sendPaint(HWND h) {
    sendPaintMessage(h, 0, 0);
}

}  // namespace

// BeginPaint sets painted. If it is still false afterwards, the handler never took the update
// region, and the region is dropped here; otherwise the window would be found as needing paint
// again and again.
LRESULT sendPaintMessage(HWND h, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(h);
    if (!w)
        return 0;
    w->painted = false;
    LRESULT result = callWindowProc(h, WM_PAINT, wParam, lParam);
    // The handler may have destroyed the window, so the old pointer is not used again. The same
    // holds after sendNcPaint below.
    if (Window* again = liveWindow(h); again && !again->painted) {
        if (again->ncDirty)
            sendNcPaint(h);
        if (Window* still = liveWindow(h)) {
            still->update = Region();
            still->erase = Region();
            still->ncDirty = false;
        }
    }
    return result;
}

namespace {

// Walks depth first, so a parent is found before its children and siblings in list order. A hidden
// window ends the search for its whole subtree.
HWND firstNeedingPaint(Window& w) {
    if (!w.visible() || (isTopLevel(w) && w.iconic && !w.desktopIcon))
        return HWND();
    if (needsPaint(w))
        return w.hwnd;
    for (HWND c : w.children)
        if (Window* cw = findWindow(c))
            if (HWND h = firstNeedingPaint(*cw))
                return h;
    return HWND();
}

// So many windows wait that walking the tree in order is cheaper than ordering them.
constexpr size_t kOrderAtMost = 32;

using PaintOrderKey = std::vector<size_t>;

// Painting reaches only windows that hang in a tree the desktop holds.
bool inTree(const Window& w) {
    for (const Window* c = &w; c->hwnd != core().desktop;) {
        const Window* p = parentOf(*c);
        // A missing parent, or one that does not list the window, means the chain never reaches
        // the desktop.
        if (!p || siblingIndex(*p, c->hwnd) == kNotASibling)
            return false;
        c = p;
    }
    return true;
}

// Where painting reaches a window of the tree: its place among its siblings at each level
// from the desktop down, so parents come before children and siblings go topmost first.
void paintOrderKey(const Window& w, PaintOrderKey& key) {
    key.clear();
    // parentOf is dereferenced unchecked: call this only for windows that passed inTree, as those
    // from windowsAwaitingPaint have.
    for (const Window* c = &w; c->hwnd != core().desktop; c = parentOf(*c))
        key.push_back(siblingIndex(*parentOf(*c), c->hwnd));
    // The third child of the topmost window collects {2, 0} and becomes {0, 2}. That sorts after
    // its parent's {0} and before the next top-level window's {1}.
    std::reverse(key.begin(), key.end());
}

}  // namespace

// Returns up to atMost + 1 windows, so a caller can tell a full list from an overflow: with 32, a
// size of 33 means too many.
std::vector<Window*> windowsAwaitingPaint(size_t atMost) {
    std::vector<Window*> out;
    auto& pending = core().paintPending;
    for (auto it = pending.begin(); it != pending.end() && out.size() <= atMost;) {
        Window* w = liveWindow(HWND(*it));
        // Dead or already clean windows leave the pending set here. Hidden ones stay in it, since
        // they can still need painting once shown.
        if (!w || (!w->ncDirty && w->update.empty())) {
            it = pending.erase(it);
            continue;
        }
        if (isVisibleChain(*w) && inTree(*w))
            out.push_back(w);
        ++it;
    }
    return out;
}

bool needsPaint(const Window& w) {
    return (!w.update.empty() || w.ncDirty) && isVisibleChain(w);
}

HWND findPaintTarget(HWND filter) {
    Window* root = filter ? liveWindow(filter) : nullptr;
    if (filter && (!root || !isVisibleChain(*root)))
        return HWND();
    const std::vector<Window*> waiting = windowsAwaitingPaint(kOrderAtMost);
    if (waiting.size() > kOrderAtMost) {
        if (root)
            return firstNeedingPaint(*root);
        for (HWND t : topLevels())
            if (Window* w = liveWindow(t))
                if (HWND h = firstNeedingPaint(*w))
                    return h;
        return HWND();
    }
    Window* first = nullptr;
    PaintOrderKey firstKey;
    PaintOrderKey key;
    for (Window* w : waiting) {
        if (root && !isDescendant(*root, *w))
            continue;
        paintOrderKey(*w, key);
        // Keys compare level by level, so the smallest is the window painted first.
        if (!first || key < firstKey) {
            first = w;
            firstKey.swap(key);
        }
    }
    return first ? first->hwnd : HWND();
}

// Handles are collected up front because handlers can create, destroy or hide windows on the way.
// Each is looked up again before use, and once more after its frame is painted.
void paintNow(Window& w) {
    std::vector<HWND> order;
    collectSubtree(w, order);
    for (HWND h : order) {
        Window* cw = liveWindow(h);
        if (!cw || !isVisibleChain(*cw))
            continue;
        if (cw->ncDirty)
            sendNcPaint(h);
        cw = liveWindow(h);
        if (cw && !cw->update.empty())
            sendPaint(h);
    }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = liveWindow(hwnd);
    if (!w || !paint)
        return HDC();
    // The frame is painted before the client area, and its handler may destroy the window.
    if (w->ncDirty) {
        sendNcPaint(hwnd);
        w = liveWindow(hwnd);
        if (!w)
            return HDC();
    }
    w->painted = true;
    // Both regions are taken and emptied before WM_ERASEBKGND is sent, so whatever the handler
    // invalidates meanwhile is kept for the next paint.
    Region update = w->update;
    Region erase = w->erase;
    w->update = Region();
    w->erase = Region();
    // The window may have shrunk since the area was invalidated.
    update.intersectRect(clientRect(*w));

    POINT o = clientOrigin(*w);
    Region updateOnSurface(update);
    updateOnSurface.translate(o.x, o.y);
    // The DC is clipped to the part of the update that can be seen, in surface coordinates.
    // rcPaint below stays in client coordinates and is the box of the whole update, covered parts
    // included.
    updateOnSurface = visibleRegion(*w, true, &updateOnSurface);

    *paint = PAINTSTRUCT{};
    HDC dc = makeWindowDC(*w, true, &updateOnSurface);
    paint->hdc = dc;
    paint->rcPaint = update.box();
    if (dc && !erase.empty()) {
        Region eraseOnSurface(erase);
        eraseOnSurface.translate(o.x, o.y);
        eraseOnSurface.intersect(updateOnSurface);
        // Erasing is confined to the part invalidated with erase set; the full update clip returns
        // before the caller paints.
        gdi::setSystemClip(dc, eraseOnSurface.get());
        LRESULT erased = callWindowProc(hwnd, WM_ERASEBKGND, WPARAM(WORD(dc)), 0);
        gdi::setSystemClip(dc, updateOnSurface.get());
        // A handler that returns zero did not erase, so fErase asks the caller to do it. With
        // nothing to erase it keeps the FALSE of the reset.
        paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

// Only the DC is given back; the update region was already emptied by BeginPaint.
void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc)
        releaseWindowDC(paint->hdc);
}

void UpdateWindow(HWND hwnd) {
    if (Window* w = liveWindow(hwnd))
        paintNow(*w);
}
