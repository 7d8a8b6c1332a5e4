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

Region visibleRegion(const Window& w, bool clientOnly) {
    if (w.hwnd == core().desktop || !isVisibleChain(w))
        return Region();
    Region r(clientOnly ? clientRectInSurface(w) : windowRectInSurface(w));
    const Window* c = &w;
    while (!isTopLevel(*c)) {
        const Window* p = parentOf(*c);
        if (!p)
            return Region();
        r.intersectRect(clientRectInSurface(*p));
        for (HWND s : p->children) {
            if (s == c->hwnd)
                break;
            if (const Window* sw = findWindow(s);
                sw && sw->visible() && !(sw->exStyle & WS_EX_TRANSPARENT))
                r.subtractRect(windowRectInSurface(*sw));
        }
        c = p;
    }
    r.intersectRect(RECT{0, 0, c->width(), c->height()});
    // An icon shows none of its children, and a child shows only inside the client area, so
    // a child reaching into the frame leaves the frame there to its parent.
    if ((w.style & WS_CLIPCHILDREN) && !w.iconic) {
        const RECT client = clientRectInSurface(w);
        for (HWND ch : w.children)
            if (const Window* cw = findWindow(ch); cw && cw->visible()) {
                RECT shown = windowRectInSurface(*cw);
                IntersectRect(&shown, &shown, &client);
                r.subtractRect(shown);
            }
    }
    return r;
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
        if (!cw || c == skip || !cw->visible())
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
    unite(w.update, r);
    if (erase)
        unite(w.erase, r);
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
        w.ncDirty = true;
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
    unite(w.update, inside);
    if (erase)
        unite(w.erase, inside);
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
    unite(parent.update, area);
    unite(parent.erase, area);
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

void InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return;
    invalidateClient(*w, rgn ? regionOf(rgn) : Region(clientRect(*w)), erase != FALSE);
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

void ValidateRgn(HWND hwnd, HRGN rgn) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return;
    if (!rgn) {
        ValidateRect(hwnd, nullptr);
        return;
    }
    Region r = regionOf(rgn);
    subtract(w->update, r);
    subtract(w->erase, r);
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
