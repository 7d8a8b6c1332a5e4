// Presenting: damaged rectangles of the core's backing store, through the surface's image.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/x11_driver_state.h"

namespace platform {

void X11Driver::present(SurfaceId id, cairo_surface_t* backing, const RECT* rects, size_t count) {
    State& s = *m_state;
    X11Surface* surface = s.find(id);
    if (!surface || !backing || cairo_surface_get_type(backing) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    const int width = surface->rect.right - surface->rect.left;
    const int height = surface->rect.bottom - surface->rect.top;
    if (!surface->image || surface->image->width() != width || surface->image->height() != height) {
        auto image = x11::PresentImage::create(s.d, s.visual, s.depth, width, height, s.shm);
        if (!image)
            return;
        if (surface->image)
            image->copyFrom(*surface->image);
        // Shared memory refused once (a remote display) is not tried again.
        if (s.shm && !image->shared())
            s.shm = false;
        surface->image = std::move(image);
    }
    cairo_surface_flush(backing);
    for (size_t i = 0; i < count; ++i)
        surface->image->copyFrom(backing, rects[i].left, rects[i].top,
                                 rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    for (size_t i = 0; i < count; ++i)
        surface->image->put(surface->window, s.gc, rects[i].left, rects[i].top,
                            rects[i].right - rects[i].left, rects[i].bottom - rects[i].top);
    surface->presented = true;
    XFlush(s.d);
}

}  // namespace platform
