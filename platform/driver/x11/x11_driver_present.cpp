// Presenting: damaged rectangles of the core's backing store, straight from it when it is one
// of our images, otherwise through a copy kept for Expose.

#include "platform/driver/x11/x11_driver.h"

// platform
#include "platform/driver/x11/detail/x11_driver_state.h"

// std
#include <algorithm>
#include <vector>

namespace platform {

std::shared_ptr<x11::PresentImage> X11Driver::State::newImage(int width, int height) {
    auto image = x11::PresentImage::create(d, visual, depth, width, height, shm, shmCompletionType);
    if (!image)
        return nullptr;
    // Shared memory refused once (a remote display) is not tried again.
    if (shm && !image->shared())
        shm = false;
    std::erase_if(images, [](const std::weak_ptr<x11::PresentImage>& i) { return i.expired(); });
    images.push_back(image);
    return image;
}

cairo_surface_t* X11Driver::createBacking(SurfaceId id, int width, int height) {
    State& s = *m_state;
    if (!s.find(id))
        return nullptr;
    auto image = s.newImage(width, height);
    return image ? image->createSurface() : nullptr;
}

void X11Driver::prepareToDraw(cairo_surface_t* backing) {
    if (auto image = x11::PresentImage::of(backing); image && image->display() == m_state->d)
        image->waitIdle();
}

namespace {

// Rectangles that together make one (the same columns one above the other, or the same rows
// side by side), joined: one put instead of several for the same pixels. A region splits a
// rectangle wherever a neighbour's band begins or ends.
std::vector<RECT> joined(const RECT* rects, size_t count) {
    std::vector<RECT> out(rects, rects + count);
    for (bool again = true; again;) {
        again = false;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                RECT& a = out[i];
                const RECT& b = out[j];
                const bool column = a.left == b.left && a.right == b.right &&
                                    (a.bottom == b.top || b.bottom == a.top);
                const bool row = a.top == b.top && a.bottom == b.bottom &&
                                 (a.right == b.left || b.right == a.left);
                if (!column && !row)
                    continue;
                a = RECT{std::min(a.left, b.left), std::min(a.top, b.top),
                         std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
                out.erase(out.begin() + long(j));
                again = true;
                break;
            }
    }
    return out;
}

}  // namespace

void X11Driver::present(SurfaceId id, cairo_surface_t* backing, const RECT* given, size_t count) {
    State& s = *m_state;
    // A handful of rectangles a present; the pairs are few.
    const std::vector<RECT> merged =
        count <= 64 ? joined(given, count) : std::vector<RECT>(given, given + count);
    const RECT* rects = merged.data();
    count = merged.size();
    X11Surface* surface = s.find(id);
    if (!surface || surface->destroyed || !backing ||
        cairo_surface_get_type(backing) != CAIRO_SURFACE_TYPE_IMAGE)
        return;
    cairo_surface_flush(backing);
    if (auto own = x11::PresentImage::of(backing); own && own->display() == s.d) {
        surface->image = std::move(own);
        surface->imageIsBacking = true;
    } else {
        const int width = surface->rect.right - surface->rect.left;
        const int height = surface->rect.bottom - surface->rect.top;
        if (!surface->image || surface->imageIsBacking || surface->image->width() != width ||
            surface->image->height() != height) {
            auto image = s.newImage(width, height);
            if (!image)
                return;
            if (surface->image)
                image->copyFrom(*surface->image);
            surface->image = std::move(image);
            surface->imageIsBacking = false;
        }
        for (size_t i = 0; i < count; ++i)
            s.presentBytesCopied += surface->image->copyFrom(backing, rects[i].left, rects[i].top,
                                                             rects[i].right - rects[i].left,
                                                             rects[i].bottom - rects[i].top);
    }
    surface->image->put(surface->window, s.gc, rects, count);
    if (!surface->image->shared())
        for (size_t i = 0; i < count; ++i) {
            const long w = std::min<long>(rects[i].right, surface->image->width()) -
                           std::max<long>(rects[i].left, 0);
            const long h = std::min<long>(rects[i].bottom, surface->image->height()) -
                           std::max<long>(rects[i].top, 0);
            if (w > 0 && h > 0)
                s.presentBytesCopied += (unsigned long long)(w * h * 4);
        }
    surface->presented = true;
    XFlush(s.d);
}

unsigned long long X11Driver::presentBytesCopied() const {
    return m_state->presentBytesCopied;
}

}  // namespace platform
