// Update regions and visible regions: what is invalid, and where a window can be seen.

#include "platform/user/internal/paint.h"

// platform
#include "platform/gdi/internal/objects.h"

namespace platform::user {

Region regionOf(HRGN rgn) {
    if (auto* r = gdi::findObject<gdi::RegionObject>(WORD(rgn)))
        return r->region;
    return Region();
}

namespace {

bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

RECT offset(RECT rc, POINT by) {
    OffsetRect(&rc, by.x, by.y);
    return rc;
}

// r's bounding box in the coordinates of windows whose parent's client area lies at origin
// on the surface.
RECT reachIn(const Region& r, POINT origin) {
    return offset(r.box(), POINT{-origin.x, -origin.y});
}

// Takes the windows of list out of r (origin: where their parent's client area lies on the
// surface), up to `stop` when it is met; clip (the list's coordinates), when given, bounds
// each. Only windows reaching into what is left of r cost a region operation, and the walk
// ends once nothing is left, so a window deep in a pile costs what its cover costs.
void subtractWindows(Region& r, const std::vector<HWND>& list, HWND stop, POINT origin,
                     const RECT* clip, bool skipTransparent) {
    RECT reach = reachIn(r, origin);
    for (HWND s : list) {
        if (s == stop || r.empty())
            return;
        const Window* sw = findWindow(s);
        if (!sw || !sw->visible() || !overlaps(sw->rect, reach) ||
            (skipTransparent && (sw->exStyle & WS_EX_TRANSPARENT)))
            continue;
        RECT shown = sw->rect;
        if (clip)
            IntersectRect(&shown, &shown, clip);
        r.subtractRect(offset(shown, origin));
        reach = reachIn(r, origin);
    }
}

}  // namespace

Region visibleRegion(const Window& w, bool clientOnly, const Region* within) {
    if (w.hwnd == core().desktop || !isVisibleChain(w))
        return Region();
    Region r(clientOnly ? clientRectInSurface(w) : windowRectInSurface(w));
    if (within)
        r.intersect(*within);
    const Window* c = &w;
    while (!isTopLevel(*c)) {
        const Window* p = parentOf(*c);
        if (!p)
            return Region();
        r.intersectRect(clientRectInSurface(*p));
        subtractWindows(r, p->children, c->hwnd, clientOrigin(*p), nullptr, true);
        c = p;
    }
    r.intersectRect(RECT{0, 0, c->width(), c->height()});
    // An icon shows none of its children, and a child shows only inside the client area, so
    // a child reaching into the frame leaves the frame there to its parent.
    if ((w.style & WS_CLIPCHILDREN) && !w.iconic) {
        const RECT client = clientRect(w);
        subtractWindows(r, w.children, HWND(), clientOrigin(w), &client, false);
    }
    return r;
}

void markFrameDirty(Window& w) {
    w.ncDirty = true;
    core().paintPending.insert(WORD(w.hwnd));
}

void addToUpdate(Window& w, const Region& area, bool erase) {
    if (area.empty())
        return;
    unite(w.update, area);
    if (erase)
        unite(w.erase, area);
    core().paintPending.insert(WORD(w.hwnd));
}

namespace {

// Hands the parts of area (the parent's client coordinates) that children show to those
// children, topmost first: what a child covers goes to it and to none below it, so windows
// hidden behind others get nothing to paint, however many there are. skip (when given) is
// passed over and covers nothing.
template <class Hand>
void handToChildren(const Window& parent, const Region& area, HWND skip, Hand hand) {
    Region remaining(area);
    for (HWND c : parent.children) {
        if (remaining.empty())
            return;
        Window* cw = findWindow(c);
        if (!cw || c == skip || !cw->visible() || !overlaps(cw->rect, remaining.box()))
            continue;
        Region cr(remaining);
        cr.intersectRect(cw->rect);
        if (!cr.empty()) {
            cr.translate(-cw->rect.left, -cw->rect.top);
            hand(*cw, cr);
        }
        if (!(cw->exStyle & WS_EX_TRANSPARENT))
            remaining.subtractRect(cw->rect);
    }
}

}  // namespace

void invalidateClient(Window& w, const Region& area, bool erase) {
    Region r(area);
    r.intersectRect(clientRect(w));
    if (r.empty())
        return;
    addToUpdate(w, r, erase);
    if (w.style & WS_CLIPCHILDREN)
        return;
    handToChildren(w, r, HWND(),
                   [erase](Window& cw, const Region& cr) { invalidateWindowArea(cw, cr, erase); });
}

namespace {

// An area in window coordinates: the frame is marked for repainting where the area meets it,
// and the part inside the client area is returned in client coordinates.
Region splitAtFrame(Window& w, const Region& area) {
    Region r(area);
    r.intersectRect(RECT{0, 0, w.width(), w.height()});
    if (r.empty())
        return r;
    Region frame(r);
    frame.subtractRect(w.client);
    if (!frame.empty())
        markFrameDirty(w);
    r.intersectRect(w.client);
    r.translate(-w.client.left, -w.client.top);
    return r;
}

}  // namespace

void invalidateWindowArea(Window& w, const Region& area, bool erase) {
    invalidateClient(w, splitAtFrame(w, area), erase);
}

void exposeWindowArea(Window& w, const Region& area, bool erase) {
    Region inside = splitAtFrame(w, area);
    if (inside.empty())
        return;
    addToUpdate(w, inside, erase);
    handToChildren(w, inside, HWND(),
                   [erase](Window& cw, const Region& cr) { exposeWindowArea(cw, cr, erase); });
}

void exposeInParent(Window& parent, const RECT& rc, HWND except) {
    exposeInParent(parent, Region(rc), except);
}

void exposeInParent(Window& parent, const Region& uncovered, HWND except) {
    Region area(uncovered);
    area.intersectRect(clientRect(parent));
    if (area.empty())
        return;
    addToUpdate(parent, area, true);
    // A parent that does not clip its children paints over them, the one leaving too.
    handToChildren(parent, area, (parent.style & WS_CLIPCHILDREN) ? except : HWND(),
                   [](Window& cw, const Region& cr) { exposeWindowArea(cw, cr, true); });
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    if (!hwnd) {
        for (HWND t : topLevels())
            if (Window* w = liveWindow(t))
                invalidateWindowArea(*w, Region(RECT{0, 0, w->width(), w->height()}), erase);
        return;
    }
    Window* w = liveWindow(hwnd);
    if (!w)
        return;
    invalidateClient(*w, rect ? Region(*rect) : Region(clientRect(*w)), erase != FALSE);
}

void ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return;
    if (!rect) {
        w->update = Region();
        w->erase = Region();
        return;
    }
    w->update.subtractRect(*rect);
    w->erase.subtractRect(*rect);
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    RECT box = w->update.box();
    if (rect)
        *rect = box;
    if (erase && !w->erase.empty()) {
        Region e(w->erase);
        POINT o = clientOrigin(*w);
        e.translate(o.x, o.y);
        if (HDC dc = makeWindowDC(*w, true, &e)) {
            callWindowProc(hwnd, WM_ERASEBKGND, WPARAM(WORD(dc)), 0);
            releaseWindowDC(dc);
        }
        if (Window* again = liveWindow(hwnd))
            again->erase = Region();
    }
    return box.right > box.left && box.bottom > box.top;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Window* w = liveWindow(hwnd);
    auto* target = gdi::findObject<gdi::RegionObject>(WORD(rgn));
    if (!w || !target)
        return 0;  // ERROR
    target->region = w->update;
    int kind = target->region.kind();
    if (erase)
        GetUpdateRect(hwnd, nullptr, TRUE);
    return kind;
}
