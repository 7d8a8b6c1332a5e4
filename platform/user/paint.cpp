// Update regions, visible regions, painting, device contexts, scrolling and presenting.

#include "platform/user/detail/paint.h"

// platform
#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/objects.h"
#include "platform/user/detail/caret.h"
#include "platform/user/detail/loaders_icon.h"

// std
#include <algorithm>
#include <map>

namespace platform::user {

namespace {

// Open DCs on backing stores, with their top-level (null for the screen's).
std::map<WORD, HWND>& openDCs() {
    static std::map<WORD, HWND> dcs;
    return dcs;
}

void unite(Region& into, const Region& other) {
    pixman_region32_union(into.get(), into.get(), const_cast<pixman_region32_t*>(other.get()));
}

void subtract(Region& from, const Region& other) {
    pixman_region32_subtract(from.get(), from.get(), const_cast<pixman_region32_t*>(other.get()));
}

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

LRESULT sendPaintMessage(HWND h, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(h);
    if (!w)
        return 0;
    w->painted = false;
    LRESULT result = callWindowProc(h, WM_PAINT, wParam, lParam);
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

SurfaceKind kindOf(const Window& w) {
    if ((w.style & WS_POPUP) && !(w.style & WS_CAPTION) && !(w.style & WS_THICKFRAME) && w.owner)
        return SurfaceKind::PopupMenu;
    if ((w.exStyle & 0x1L /* WS_EX_DLGMODALFRAME */) || ((w.style & WS_CAPTION) == WS_DLGFRAME) ||
        ((w.style & WS_POPUP) && w.owner))
        return SurfaceKind::Dialog;
    return SurfaceKind::Frame;
}

cairo_surface_t* newBacking(int width, int height) {
    cairo_surface_t* s =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(1, width), std::max(1, height));
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return s;
}

// Moves the pixels of dst's source (dst less the offset) onto dst.
void copyPixels(cairo_surface_t* surface, const Region& dst, int dx, int dy) {
    RECT b = dst.box();
    int bw = b.right - b.left, bh = b.bottom - b.top;
    if (bw <= 0 || bh <= 0)
        return;
    cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bw, bh);
    cairo_t* c = cairo_create(tmp);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(c, surface, -(b.left - dx), -(b.top - dy));
    cairo_paint(c);
    cairo_destroy(c);
    cairo_t* d = cairo_create(surface);
    int n = 0;
    const pixman_box32_t* boxes =
        pixman_region32_rectangles(const_cast<pixman_region32_t*>(dst.get()), &n);
    for (int i = 0; i < n; ++i)
        cairo_rectangle(d, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                        boxes[i].y2 - boxes[i].y1);
    cairo_clip(d);
    cairo_set_operator(d, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(d, tmp, b.left, b.top);
    cairo_paint(d);
    cairo_destroy(d);
    cairo_surface_destroy(tmp);
}

Region regionOf(HRGN rgn) {
    if (auto* r = gdi::findObject<gdi::RegionObject>(WORD(rgn)))
        return r->region;
    return Region();
}

}  // namespace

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
    for (HWND c : w.children) {
        Window* cw = findWindow(c);
        if (!cw || !cw->visible())
            continue;
        Region cr(r);
        cr.translate(-cw->rect.left, -cw->rect.top);
        invalidateWindowArea(*cw, cr, erase);
    }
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
    for (HWND c : w.children) {
        Window* cw = findWindow(c);
        if (!cw || !cw->visible())
            continue;
        Region cr(inside);
        cr.translate(-cw->rect.left, -cw->rect.top);
        exposeWindowArea(*cw, cr, erase);
    }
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
    for (HWND c : parent.children) {
        Window* cw = findWindow(c);
        // A parent that does not clip its children paints over them, the one leaving too.
        if (!cw || (c == except && (parent.style & WS_CLIPCHILDREN)) || !cw->visible())
            continue;
        Region cr(area);
        cr.translate(-cw->rect.left, -cw->rect.top);
        exposeWindowArea(*cw, cr, true);
    }
}

bool needsPaint(const Window& w) {
    return isVisibleChain(w) && (!w.update.empty() || w.ncDirty);
}

HWND findPaintTarget(HWND filter) {
    if (filter) {
        Window* w = liveWindow(filter);
        return w && isVisibleChain(*w) ? firstNeedingPaint(*w) : HWND();
    }
    for (HWND t : topLevels())
        if (Window* w = liveWindow(t))
            if (HWND h = firstNeedingPaint(*w))
                return h;
    return HWND();
}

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

void addDamage(Window& top, const RECT& rc) {
    if (!top.top || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    pixman_region32_union_rect(top.top->damage.get(), top.top->damage.get(), rc.left, rc.top,
                               unsigned(rc.right - rc.left), unsigned(rc.bottom - rc.top));
}

namespace {

// The parts of a top-level's surface that wait for a paint: what the backing store holds
// there is stale, so it is not shown until painted.
Region awaitingPaint(const Window& top) {
    Region pending;
    std::vector<HWND> all;
    collectSubtree(top, all);
    for (HWND h : all) {
        const Window* w = findWindow(h);
        if (!w || !isVisibleChain(*w))
            continue;
        if (w->ncDirty) {
            Region frame = visibleRegion(*w, false);
            frame.subtractRect(clientRectInSurface(*w));
            unite(pending, frame);
        }
        if (!w->update.empty()) {
            Region update(w->update);
            const POINT o = clientOrigin(*w);
            update.translate(o.x, o.y);
            update.intersect(visibleRegion(*w, true));
            unite(pending, update);
        }
    }
    return pending;
}

}  // namespace

void presentAll() {
    if (!hasDriver())
        return;
    for (HWND t : topLevels()) {
        Window* w = findWindow(t);
        if (!w || !w->top || w->top->damage.empty() || !w->top->surface)
            continue;
        Region now(w->top->damage);
        Region later(w->top->damage);
        const Region pending = awaitingPaint(*w);
        subtract(now, pending);
        later.intersect(pending);
        w->top->damage = later;
        if (now.empty())
            continue;
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(now.get(), &n);
        std::vector<RECT> rects;
        rects.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            rects.push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
        cairo_surface_flush(w->top->backing);
        driver().present(w->top->surface, w->top->backing, rects.data(), rects.size());
    }
}

void repaintAllFromScratch() {
    constexpr double kNoWindowDrawsThis[3] = {1.0, 0.0, 1.0};
    for (HWND t : topLevels()) {
        Window* top = liveWindow(t);
        if (!top || !top->top || !top->top->backing || !isVisibleChain(*top))
            continue;
        caretSuspend(*top);
        cairo_surface_flush(top->top->backing);
        cairo_t* cr = cairo_create(top->top->backing);
        cairo_set_source_rgb(cr, kNoWindowDrawsThis[0], kNoWindowDrawsThis[1],
                             kNoWindowDrawsThis[2]);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_mark_dirty(top->top->backing);
        addDamage(*top, RECT{0, 0, top->width(), top->height()});
        caretResume(*top);
        std::vector<HWND> all;
        collectSubtree(*top, all);
        for (HWND h : all)
            if (Window* w = liveWindow(h)) {
                w->ncDirty = true;
                unite(w->update, Region(clientRect(*w)));
                unite(w->erase, Region(clientRect(*w)));
            }
    }
}

HDC makeWindowDC(Window& w, bool clientOnly, const Region* extraClip) {
    Window* top = topLevelOf(w);
    if (!top || !top->top || !top->top->backing)
        return HDC();
    Region clip = visibleRegion(w, clientOnly);
    if (extraClip)
        clip.intersect(*extraClip);
    gdi::DcTarget target;
    target.surface = top->top->backing;
    target.origin = clientOnly ? clientOrigin(w) : windowOrigin(w);
    target.clip = clip.get();
    target.dpi = driver().dpi();
    HWND topHandle = top->hwnd;
    target.onDamage = [topHandle](const RECT& rc) {
        if (Window* tw = findWindow(topHandle))
            addDamage(*tw, rc);
    };
    caretSuspend(*top);
    HDC dc = gdi::createDC(target);
    if (!dc) {
        caretResume(*top);
        return HDC();
    }
    openDCs()[WORD(dc)] = topHandle;
    return dc;
}

HDC makeScreenDC() {
    static cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    gdi::DcTarget target;
    target.surface = scratch;
    target.dpi = driver().dpi();
    target.extent = driver().screenSize();
    HDC dc = gdi::createDC(target);
    if (dc)
        openDCs()[WORD(dc)] = HWND();
    return dc;
}

bool releaseWindowDC(HDC dc) {
    auto it = openDCs().find(WORD(dc));
    if (it == openDCs().end())
        return false;
    HWND top = it->second;
    openDCs().erase(it);
    gdi::releaseDC(dc);
    if (Window* t = top ? findWindow(top) : nullptr)
        caretResume(*t);
    return true;
}

void createBackingStore(Window& w) {
    w.top = std::make_unique<TopLevel>();
    w.top->backing = newBacking(w.width(), w.height());
    SurfaceDesc desc;
    desc.kind = kindOf(w);
    desc.rect = w.rect;
    desc.title = w.text;
    if (Window* o = liveWindow(w.owner); o && o->top)
        desc.owner = o->top->surface;
    w.top->surface = driver().createSurface(desc);
    // The host shows the class icon on the task bar and in its window switcher.
    if (Icon* icon = findIcon(w.cls ? w.cls->wc.hIcon : HICON())) {
        std::vector<SurfaceIconImage> images;
        for (const IconPicture& p : icon->pictures) {
            SurfaceIconImage image{p.width, p.height, {}};
            image.argb.reserve(p.pixels.size());
            for (uint32_t px : p.pixels) {
                const uint32_t a = px >> 24;
                auto un = [a](uint32_t c) {
                    return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
                };
                image.argb.push_back((a << 24) | (un((px >> 16) & 0xFF) << 16) |
                                     (un((px >> 8) & 0xFF) << 8) | un(px & 0xFF));
            }
            images.push_back(std::move(image));
        }
        driver().setSurfaceIcon(w.top->surface, images);
    }
}

void resizeBackingStore(Window& w) {
    if (!w.top)
        return;
    cairo_surface_t* old = w.top->backing;
    int ow = old ? cairo_image_surface_get_width(old) : 0;
    int oh = old ? cairo_image_surface_get_height(old) : 0;
    if (ow != std::max(1, w.width()) || oh != std::max(1, w.height())) {
        cairo_surface_t* next = newBacking(w.width(), w.height());
        if (old) {
            cairo_t* cr = cairo_create(next);
            cairo_set_source_surface(cr, old, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(old);
        }
        w.top->backing = next;
        w.top->damage = Region(RECT{0, 0, w.width(), w.height()});
    }
    driver().setSurfaceRect(w.top->surface, w.rect);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    Window* w = liveWindow(hwnd);
    if (!w || !paint)
        return HDC();
    if (w->ncDirty) {
        sendNcPaint(hwnd);
        w = liveWindow(hwnd);
        if (!w)
            return HDC();
    }
    w->painted = true;
    Region update = w->update;
    Region erase = w->erase;
    w->update = Region();
    w->erase = Region();
    update.intersectRect(clientRect(*w));

    Region visible = visibleRegion(*w, true);
    POINT o = clientOrigin(*w);
    Region updateOnSurface(update);
    updateOnSurface.translate(o.x, o.y);
    updateOnSurface.intersect(visible);

    *paint = PAINTSTRUCT{};
    HDC dc = makeWindowDC(*w, true, &updateOnSurface);
    paint->hdc = dc;
    paint->rcPaint = update.box();
    if (dc && !erase.empty()) {
        Region eraseOnSurface(erase);
        eraseOnSurface.translate(o.x, o.y);
        eraseOnSurface.intersect(updateOnSurface);
        gdi::setSystemClip(dc, eraseOnSurface.get());
        LRESULT erased = callWindowProc(hwnd, WM_ERASEBKGND, WPARAM(WORD(dc)), 0);
        gdi::setSystemClip(dc, updateOnSurface.get());
        paint->fErase = erased ? FALSE : TRUE;
    }
    return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint && paint->hdc)
        releaseWindowDC(paint->hdc);
}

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

void UpdateWindow(HWND hwnd) {
    if (Window* w = liveWindow(hwnd))
        paintNow(*w);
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

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
    Window* w = liveWindow(hwnd);
    if (!w || (dx == 0 && dy == 0))
        return;
    Window* top = topLevelOf(*w);
    if (!top || !top->top)
        return;
    // Win16: the bits of scrollRect (the client area when null) move by (dx, dy); only bits
    // inside clipRect (the client area when null) are read or written, so moved bits may land
    // outside scrollRect. What the move leaves uncovered becomes invalid.
    RECT client = clientRect(*w);
    RECT clip = client;
    if (clipRect)
        IntersectRect(&clip, &clip, clipRect);
    RECT area = client;
    if (scrollRect)
        IntersectRect(&area, &area, scrollRect);
    IntersectRect(&area, &area, &clip);
    if (area.right <= area.left || area.bottom <= area.top)
        return;

    // What can be moved: the visible part of the area, without the children, which stay.
    POINT o = clientOrigin(*w);
    Region visible = visibleRegion(*w, true);
    for (HWND c : w->children)
        if (Window* cw = findWindow(c); cw && cw->visible())
            visible.subtractRect(windowRectInSurface(*cw));
    Region movable(RECT{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y});
    movable.intersect(visible);
    Region landed(movable);
    landed.translate(dx, dy);
    landed.intersect(
        Region(RECT{clip.left + o.x, clip.top + o.y, clip.right + o.x, clip.bottom + o.y}));
    landed.intersect(visible);

    caretSuspend(*top);
    cairo_surface_flush(top->top->backing);
    copyPixels(top->top->backing, landed, dx, dy);
    cairo_surface_mark_dirty(top->top->backing);
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(landed.get(), &n);
    for (int i = 0; i < n; ++i)
        addDamage(*top, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    caretResume(*top);

    // The pending update region inside the area moves with the pixels, within the clip.
    Region areaRegion(area);
    Region clipRegion(clip);
    for (Region* r : {&w->update, &w->erase}) {
        Region inside(*r);
        inside.intersect(areaRegion);
        subtract(*r, areaRegion);
        inside.translate(dx, dy);
        inside.intersect(clipRegion);
        unite(*r, inside);
    }

    Region strip(areaRegion);
    Region landedClient(landed);
    landedClient.translate(-o.x, -o.y);
    subtract(strip, landedClient);
    invalidateClient(*w, strip, true);
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    Window* w = liveWindow(hwnd);
    if (!w)
        return FALSE;
    if (flags & RDW_INVALIDATE) {
        Region area = rgn ? regionOf(rgn) : rect ? Region(*rect) : Region(clientRect(*w));
        invalidateClient(*w, area, (flags & RDW_ERASE) != 0);
        if (flags & RDW_FRAME)
            w->ncDirty = true;
        if ((flags & RDW_ALLCHILDREN) && (w->style & WS_CLIPCHILDREN)) {
            std::vector<HWND> all;
            collectSubtree(*w, all);
            for (HWND h : all)
                if (Window* cw = liveWindow(h); cw && h != hwnd)
                    invalidateWindowArea(*cw, Region(RECT{0, 0, cw->width(), cw->height()}),
                                         (flags & RDW_ERASE) != 0);
        }
    }
    if (flags & RDW_UPDATENOW)
        if (Window* again = liveWindow(hwnd))
            paintNow(*again);
    return TRUE;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd)
        return makeScreenDC();
    Window* w = liveWindow(hwnd);
    return w ? makeWindowDC(*w, true, nullptr) : HDC();
}

HDC GetWindowDC(HWND hwnd) {
    if (!hwnd)
        return makeScreenDC();
    Window* w = liveWindow(hwnd);
    return w ? makeWindowDC(*w, false, nullptr) : HDC();
}

int ReleaseDC(HWND, HDC dc) {
    return releaseWindowDC(dc) ? 1 : 0;
}

BOOL LockWindowUpdate(HWND) {
    // FIXME: locking a window's drawing is not supported; callers are told it failed.
    return FALSE;
}
