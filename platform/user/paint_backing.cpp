// Backing stores: made by the driver or here, resized, cleared, and scrolled in place.

#include "platform/user/internal/paint.h"

// platform
#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/objects.h"
#include "platform/user/internal/caret.h"
#include "platform/user/detail/loaders_icon.h"

// std
#include <algorithm>

namespace platform::user {

namespace {

// The order of the tests matters: an owned popup with no caption bits and no thick frame would
// also satisfy the dialog test below.
SurfaceKind kindOf(const Window& w) {
    if ((w.style & WS_POPUP) && !(w.style & WS_CAPTION) && !(w.style & WS_THICKFRAME) && w.owner)
        return SurfaceKind::PopupMenu;
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so this matches a window with the dialog
    // frame bit alone.
    if ((w.exStyle & 0x1L /* WS_EX_DLGMODALFRAME */) || ((w.style & WS_CAPTION) == WS_DLGFRAME) ||
        ((w.style & WS_POPUP) && w.owner))
        return SurfaceKind::Dialog;
    return SurfaceKind::Frame;
}

// Device pixels per logical pixel of a backing store.
int pixelScaleOf(cairo_surface_t* s) {
    // Rounds to the nearest whole scale and never goes below 1, so callers can divide by it: 1.5
    // becomes 2.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(s, &sx, &sy);
    return std::max(1, int(sx + 0.5));
}

// Sizes are raised to at least 1 by 1, so an empty window still has a store. The new store starts
// out white.
cairo_surface_t* newBacking(SurfaceId surface, int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // A scaled driver makes every store itself, device-sized.
    cairo_surface_t* s = driver().createBacking(surface, width, height);
    // Without a store from the driver, a plain image with one pixel per logical pixel is used.
    if (!s)
        s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Every change to it is reported as damage from now on.
    gdi::trackChanges(s);
    return s;
}

// Moves the pixels of dst's source (dst less the offset) onto dst.
void copyPixels(cairo_surface_t* surface, const Region& dst, int dx, int dy) {
    // Source and destination overlap in the same surface, so the pixels pass through a temporary
    // image the size of dst's bounding box.
    RECT b = dst.box();
    int bw = b.right - b.left, bh = b.bottom - b.top;
    if (bw <= 0 || bh <= 0)
        return;
    const int px = pixelScaleOf(surface);
    cairo_surface_t* tmp = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bw * px, bh * px);
    // With the same scale as the store, the temporary keeps every device pixel while the
    // coordinates below stay logical.
    cairo_surface_set_device_scale(tmp, px, px);
    cairo_t* c = cairo_create(tmp);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    // The source lies at dst less the offset. For a dst starting at x 10 and dx 3, it starts at 7,
    // and shifting by -7 brings it to column 0 of the temporary.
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
    // The clip is the exact region, not its box, so pixels between the rectangles of dst keep
    // their contents.
    cairo_clip(d);
    cairo_set_operator(d, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(d, tmp, b.left, b.top);
    cairo_paint(d);
    cairo_destroy(d);
    cairo_surface_destroy(tmp);
}

}  // namespace

// Floods each visible top-level store with a colour meant to stand out, then marks the windows in
// it for painting, so any spot nobody paints keeps that colour.
void repaintAllFromScratch() {
    constexpr double kNoWindowDrawsThis[3] = {1.0, 0.0, 1.0};
    for (HWND t : topLevels()) {
        Window* top = liveWindow(t);
        if (!top || !top->top || !top->top->backing || !isVisibleChain(*top))
            continue;
        caretSuspend(*top);
        cairo_t* cr = cairo_create(backingForDrawing(*top));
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
                // Each window is marked directly. invalidateClient would leave out children that
                // are covered or whose parent clips them.
                markFrameDirty(*w);
                addToUpdate(*w, Region(clientRect(*w)), true);
            }
    }
}

// Returns null when the window has no store. Otherwise the driver is made ready first, then
// pending cairo drawing is flushed before the pixels are touched.
cairo_surface_t* backingForDrawing(Window& top) {
    cairo_surface_t* backing = top.top ? top.top->backing : nullptr;
    if (backing) {
        driver().prepareToDraw(backing);
        cairo_surface_flush(backing);
    }
    return backing;
}

// The surface is created before the store, because newBacking needs its id.
void createBackingStore(Window& w) {
    w.top = std::make_unique<TopLevel>();
    SurfaceDesc desc;
    desc.kind = kindOf(w);
    desc.rect = w.rect;
    desc.title = w.text;
    // An owner counts only while it is alive and has a surface of its own.
    if (Window* o = liveWindow(w.owner); o && o->top)
        desc.owner = o->top->surface;
    w.top->surface = driver().createSurface(desc);
    w.top->backing = newBacking(w.top->surface, w.width(), w.height());
    // The host shows the class icon on the task bar and in its window switcher.
    if (Icon* icon = findIcon(w.cls ? w.cls->wc.hIcon : HICON())) {
        std::vector<SurfaceIconImage> images;
        for (const IconPicture& p : icon->pictures) {
            SurfaceIconImage image{p.width, p.height, {}};
            image.argb.reserve(p.pixels.size());
            for (uint32_t px : p.pixels) {
                const uint32_t a = px >> 24;
                // The stored colours are premultiplied by alpha, and this undoes it with rounding:
                // alpha 128 and component 64 give (16320 + 64) / 128 = 128. Alpha 0 gives 0
                // without dividing, and a component above its alpha is capped at 255.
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
    // Store sizes are in device pixels, window sizes in logical ones: 800 pixels at scale 2
    // compare as 400.
    const int px = old ? pixelScaleOf(old) : 1;
    int ow = old ? cairo_image_surface_get_width(old) / px : 0;
    int oh = old ? cairo_image_surface_get_height(old) / px : 0;
    // The same minimum of 1 as in newBacking; without it an empty window would get a new store on
    // every call.
    if (ow != std::max(1, w.width()) || oh != std::max(1, w.height())) {
        cairo_surface_t* next = newBacking(w.top->surface, w.width(), w.height());
        if (old) {
            // The old picture is kept at the top left. Growth shows the white of the new store
            // until it is painted, and shrinking cuts off the rest.
            cairo_t* cr = cairo_create(next);
            cairo_set_source_surface(cr, old, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            cairo_surface_destroy(old);
        }
        w.top->backing = next;
        // Damage recorded for the old store is replaced, since the whole new one has to be shown.
        w.top->damage = Region(RECT{0, 0, w.width(), w.height()});
    }
    // Sent even when the size is unchanged, as the window may only have moved.
    driver().setSurfaceRect(w.top->surface, w.rect);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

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
    // IntersectRect yields an empty rectangle when nothing overlaps, so a scroll or clip rectangle
    // outside the client area ends here.
    if (area.right <= area.left || area.bottom <= area.top)
        return;

    // What can be moved: the visible part of the area, without the children, which stay.
    POINT o = clientOrigin(*w);
    Region clipOnSurface(
        RECT{clip.left + o.x, clip.top + o.y, clip.right + o.x, clip.bottom + o.y});
    Region visible = visibleRegion(*w, true, &clipOnSurface);
    // Child pixels share this surface, so without the subtraction they would be dragged along or
    // overwritten.
    for (HWND c : w->children)
        if (Window* cw = findWindow(c); cw && cw->visible())
            visible.subtractRect(windowRectInSurface(*cw));
    Region movable(RECT{area.left + o.x, area.top + o.y, area.right + o.x, area.bottom + o.y});
    movable.intersect(visible);
    // The visible region is applied twice: to the source, so that covered pixels are not copied,
    // and to the destination, so that none land on covered places. Scrolling a client area 100
    // high by dy -10 sends rows 0 to 100 to -10 to 90, of which 0 to 90 remain.
    Region landed(movable);
    landed.translate(dx, dy);
    landed.intersect(visible);

    // The caret is suspended before the copy, so that its image does not move with the pixels, and
    // resumed once the copy is done.
    caretSuspend(*top);
    copyPixels(backingForDrawing(*top), landed, dx, dy);
    cairo_surface_mark_dirty(top->top->backing);
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(landed.get(), &n);
    // Damage is added per rectangle, which keeps untouched areas between them out of it.
    for (int i = 0; i < n; ++i)
        addDamage(*top, RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    caretResume(*top);

    // The pending update region inside the area moves with the pixels, within the clip.
    Region areaRegion(area);
    Region clipRegion(clip);
    // Stale pixels stay stale after moving: rows 50 to 60 awaiting paint become 40 to 50 with dy
    // -10. The part outside the area stays where it was, and what moves past the clip is dropped.
    for (Region* r : {&w->update, &w->erase}) {
        Region inside(*r);
        inside.intersect(areaRegion);
        subtract(*r, areaRegion);
        inside.translate(dx, dy);
        inside.intersect(clipRegion);
        unite(*r, inside);
    }

    // Whatever part of the area received no moved pixels is invalid. In the example above that is
    // rows 90 to 100, plus places whose source was covered.
    Region strip(areaRegion);
    Region landedClient(landed);
    landedClient.translate(-o.x, -o.y);
    subtract(strip, landedClient);
    // This runs after the pending regions have moved; done earlier, the strip would be shifted
    // with them.
    invalidateClient(*w, strip, true);
}
