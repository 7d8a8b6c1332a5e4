#pragma once
// The seam between the window system and GDI: user/ makes a device context draw on a region of
// a top-level window's backing store; GDI reports what it touched so user/ can present it.

#include "platform/kernel/win_types.h"

// std
#include <functional>

// platform
#include <cairo.h>
#include <pixman.h>

namespace platform::gdi {

struct DcTarget {
    cairo_surface_t* surface = nullptr;  // backing store (not owned; outlives the DC)
    POINT origin{0, 0};                  // logical (0,0) of the DC, in surface pixels
    pixman_region32_t* clip =
        nullptr;  // in surface pixels; copied by createDC; null = whole surface
    int dpi = 96;
    // Called with each drawn area, in surface pixels, already clipped. May be empty.
    std::function<void(const RECT&)> onDamage;
    // Logical size for HORZRES/VERTRES; zero takes an image surface's own size. A PDF surface
    // cannot report one, so a printer DC must give it (in its dpi's pixels).
    SIZE extent{0, 0};
};

// A backing store whose every change user/ reports through surfaceChanged. Text drawn from
// cached cells over the very cells it drew there before, with nothing changed between, is then
// neither written again nor reported as damage. The tracking ends with the surface.
void trackChanges(cairo_surface_t* surface);
// Something changed a tracked surface's pixels in rc (surface pixels): drawn, moved, inverted.
void surfaceChanged(cairo_surface_t* surface, const RECT& rc);

// A device context drawing on target. The DC starts with Win16's defaults: black text, white
// background, OPAQUE, SYSTEM_FONT, BLACK_PEN, WHITE_BRUSH, current position (0,0).
// Image surfaces are drawn in pixels with hinted font metrics; other surfaces (PDF) are scaled
// by 72/dpi, so the DC still works in dpi-sized pixels, with unhinted metrics. Null when the
// target has no surface or the handle table is full.
HDC createDC(const DcTarget& target);

// Ends a DC made by createDC (ReleaseDC, EndPaint). Objects selected into it stay with their
// owners; its handle fails from now on. FALSE for a handle that is not a live DC.
BOOL releaseDC(HDC dc);

// Replaces the DC's system clip (the visible/update region), in surface pixels; null means
// the whole surface. The application's clip stays and is intersected with it.
void setSystemClip(HDC dc, const pixman_region32_t* clip);

// The cairo context of a DC, for platform code that draws things GDI has no call for
// (caret inversion, scroll-bar arrows). Null for an invalid DC. The context is already clipped
// and translated to the DC's origin; callers wrap their drawing in cairo_save/cairo_restore
// and report what they drew themselves.
cairo_t* cairoOf(HDC dc);

}  // namespace platform::gdi
