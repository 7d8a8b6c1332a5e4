// The window tree: parents, owners, siblings in Z order, and finding windows.

#include "platform/user/internal/window.h"

// platform
#include "platform/user/internal/paint.h"

// std
#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace platform;
using namespace platform::user;

namespace {

// The deepest visible, enabled-or-not window under a point in w's client coordinates.
Window* childAt(Window& w, POINT pt) {
    // The children list runs from the top of the Z order down, so the first match is the topmost
    // child at that point.
    for (HWND c : w.children) {
        Window* cw = findWindow(c);
        if (!cw || !cw->visible() || !rectContains(cw->rect, pt))
            continue;
        // A disabled or iconic child takes the hit itself; its own children are not searched.
        if ((cw->style & WS_DISABLED) || cw->iconic)
            return cw;
        // Child rectangles count from the parent's client origin, so both the child's position and
        // its client offset come off. With pt (50, 40), a child at (10, 10) and a client offset of
        // (2, 20), inner is (38, 10).
        POINT inner{pt.x - cw->rect.left - cw->client.left, pt.y - cw->rect.top - cw->client.top};
        Window* deeper = childAt(*cw, inner);
        return deeper ? deeper : cw;
    }
    return nullptr;
}

}  // namespace

HWND GetParent(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return HWND();
    if (w->isChild())
        return w->parent;
    // A popup's "parent" is its owner, as Win16 answers.
    return (w->style & WS_POPUP) ? w->owner : HWND();
}

HWND SetParent(HWND hwnd, HWND parent) {
    Window* w = liveWindow(hwnd);
    Window* p = parent ? liveWindow(parent) : &desktopWindow();
    // Hanging a window beneath itself would turn the tree into a loop, and only child windows can
    // move. Each refusal returns before anything has changed.
    if (!w || !p || isDescendant(*w, *p) || !w->isChild())
        return HWND();
    HWND old = w->parent;
    bool shown = w->visible();
    // The old place is exposed while w->parent still names the old parent.
    if (shown)
        if (Window* op = parentOf(*w))
            exposeInParent(*op, w->rect, hwnd);
    if (Window* op = parentOf(*w))
        op->children.erase(std::remove(op->children.begin(), op->children.end(), hwnd),
                           op->children.end());
    // The window lands on top of its new siblings. Its rect is kept, so the same numbers now count
    // from the new parent's client area.
    p->children.insert(p->children.begin(), hwnd);
    w->parent = p->hwnd;
    if (shown)
        exposeWindowArea(*w, Region(RECT{0, 0, w->width(), w->height()}), true);
    return old;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = liveWindow(hwnd);
    // The desktop handle is accepted for GW_CHILD, which gives the topmost top-level window.
    if (!w && hwnd == core().desktop && relation == GW_CHILD)
        w = &desktopWindow();
    if (!w)
        return HWND();
    if (relation == GW_CHILD)
        return w->children.empty() ? HWND() : w->children.front();
    if (relation == GW_OWNER)
        return w->owner;
    Window* p = parentOf(*w);
    if (!p)
        return HWND();
    const std::vector<HWND>& sibs = p->children;
    // The index decides the neighbours: among siblings A, B, C, window B is at 1, so GW_HWNDNEXT
    // gives C (lower) and GW_HWNDPREV gives A (higher).
    const size_t at = siblingIndex(*p, hwnd);
    if (at == kNotASibling)
        return HWND();
    switch (relation) {
        case GW_HWNDFIRST:
            return sibs.front();
        case GW_HWNDLAST:
            return sibs.back();
        case GW_HWNDNEXT:
            return at + 1 == sibs.size() ? HWND() : sibs[at + 1];
        case GW_HWNDPREV:
            return at == 0 ? HWND() : sibs[at - 1];
        default:
            return HWND();
    }
}

HWND GetNextWindow(HWND hwnd, UINT relation) {
    if (relation != GW_HWNDNEXT && relation != GW_HWNDPREV)
        return HWND();
    return GetWindow(hwnd, relation);
}

HWND GetTopWindow(HWND hwnd) {
    Window* w = hwnd ? liveWindow(hwnd) : &desktopWindow();
    if (!w)
        return HWND();
    return w->children.empty() ? HWND() : w->children.front();
}

HWND GetDesktopWindow() {
    desktopWindow();
    return core().desktop;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
    for (HWND t : topLevels()) {
        Window* w = liveWindow(t);
        if (!w || w->destroying)
            continue;
        // Class names compare without regard to case, window titles exactly; a null argument
        // matches anything.
        if (className && !IS_INTRESOURCE(className) &&
            strcasecmp(w->cls->name.c_str(), className) != 0)
            continue;
        if (windowName && w->text != windowName)
            continue;
        return t;
    }
    return HWND();
}

HWND WindowFromPoint(POINT point) {
    for (HWND t : topLevels()) {
        Window* w = liveWindow(t);
        // An iconic window counts only when it has a desktop icon.
        if (!w || !w->visible() || (w->iconic && !w->desktopIcon) || !rectContains(w->rect, point))
            continue;
        POINT inner{point.x - w->rect.left - w->client.left, point.y - w->rect.top - w->client.top};
        Window* c = childAt(*w, inner);
        return c ? c->hwnd : t;
    }
    return HWND();
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
    Window* p = liveWindow(parent);
    if (!p)
        return HWND();
    // A point outside the client area gives null, while one inside that hits no child gives the
    // parent itself.
    if (!rectContains(clientRect(*p), point))
        return HWND();
    // Only direct children are tried, and unlike childAt this also accepts hidden ones.
    for (HWND c : p->children) {
        Window* cw = findWindow(c);
        if (cw && rectContains(cw->rect, point))
            return c;
    }
    return parent;
}
