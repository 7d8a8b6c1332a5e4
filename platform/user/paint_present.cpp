// Presenting: the damage of each top-level, less what still waits for a paint.

#include "platform/user/internal/paint.h"

// platform
#include "platform/gdi/internal/dc_target.h"

namespace platform::user {

// The rectangle is in surface coordinates. Empty ones are turned away first, which also keeps the
// unsigned width and height from wrapping.
void addDamage(Window& top, const RECT& rc) {
    if (!top.top || rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    gdi::surfaceChanged(top.top->backing, rc);
    pixman_region32_union_rect(top.top->damage.get(), top.top->damage.get(), rc.left, rc.top,
                               unsigned(rc.right - rc.left), unsigned(rc.bottom - rc.top));
}

namespace {

// The parts of a top-level's damage that wait for a paint: what the backing store holds
// there is stale, so it is not shown until painted.
Region awaitingPaint(const Window& top, const Region& damage) {
    Region pending;
    const RECT reach = damage.box();
    for (const Window* w : windowsAwaitingPaint()) {
        if (topLevelOf(const_cast<Window&>(*w)) != &top)
            continue;
        const RECT box = windowRectInSurface(*w);
        if (RECT meet; !IntersectRect(&meet, &reach, &box))
            continue;
        // The frame is the visible part of the whole window less its client area, so a dirty frame
        // does not hold back client pixels that are up to date.
        if (w->ncDirty) {
            Region frame = visibleRegion(*w, false, &damage);
            frame.subtractRect(clientRectInSurface(*w));
            unite(pending, frame);
        }
        if (!w->update.empty()) {
            // Client coordinates are moved to the surface before the cut, since the damage is kept
            // in surface coordinates.
            Region update(w->update);
            const POINT o = clientOrigin(*w);
            update.translate(o.x, o.y);
            update.intersect(damage);
            unite(pending, visibleRegion(*w, true, &update));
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
        // Splits the damage in two. If rows 0 to 99 are damaged and 40 to 59 still wait for a
        // paint, 0 to 39 and 60 to 99 are shown now, and 40 to 59 stay in the damage for a later
        // call.
        Region now(w->top->damage);
        Region later(w->top->damage);
        const Region pending = awaitingPaint(*w, w->top->damage);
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
        // Finishes cairo's outstanding drawing, so that the driver reads complete pixels.
        cairo_surface_flush(w->top->backing);
        driver().present(w->top->surface, w->top->backing, rects.data(), rects.size());
    }
}

}  // namespace platform::user
