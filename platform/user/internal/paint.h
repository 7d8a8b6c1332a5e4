#pragma once
// Update regions, visible regions, painting, device contexts on backing stores, and
// presenting (paint*.cpp).

#include "platform/user/internal/window.h"

namespace platform::user {

// Region arithmetic shared by the paint files.
inline void unite(Region& into, const Region& other) {
    pixman_region32_union(into.get(), into.get(), const_cast<pixman_region32_t*>(other.get()));
}
inline void subtract(Region& from, const Region& other) {
    pixman_region32_subtract(from.get(), from.get(), const_cast<pixman_region32_t*>(other.get()));
}
// The region of a region object, empty for a bad handle.
Region regionOf(HRGN rgn);

// The part of a window that can be seen on its top-level's surface, in surface pixels:
// its rectangle (or client area) inside every ancestor's client area, less the siblings
// above it and above each ancestor, less its children when it has WS_CLIPCHILDREN.
// within (surface pixels), when given, limits the answer to that area, and with it the
// windows looked at: only those that reach into it cost anything.
Region visibleRegion(const Window& w, bool clientOnly, const Region* within = nullptr);

// The only ways a window comes to wait for a paint: its frame, or an area of its client
// (client coordinates) added to its update region, and to the part to erase when asked.
void markFrameDirty(Window& w);
void addToUpdate(Window& w, const Region& area, bool erase);

// Adds to the update region (client coordinates). Without WS_CLIPCHILDREN the parent
// paints under its children, so they are invalidated where the area covers them.
void invalidateClient(Window& w, const Region& area, bool erase);
// The same for an area in window coordinates: a part outside the client area marks the
// frame for repainting.
void invalidateWindowArea(Window& w, const Region& area, bool erase);
// An area of a window (window coordinates) whose pixels on the surface are stale: the window
// and every descendant seen there are repainted, frames included, whatever their clipping
// styles say, since no child's pixels survive there either.
void exposeWindowArea(Window& w, const Region& area, bool erase);
// A rectangle of the parent's client area that a child no longer covers (hidden, moved,
// destroyed): everything seen there is repainted, with erasing.
void exposeInParent(Window& parent, const RECT& inParentClient, HWND except);
void exposeInParent(Window& parent, const Region& inParentClient, HWND except);

bool needsPaint(const Window& w);
// The windows that wait for a paint and can be seen, in no particular order; past atMost,
// some more but not necessarily all.
std::vector<Window*> windowsAwaitingPaint(size_t atMost = size_t(-1));
// The first window (parents before children) that needs painting, within filter if given.
HWND findPaintTarget(HWND filter);
void paintNow(Window& w);  // WM_NCPAINT and WM_PAINT now, if needed
// Sends WM_PAINT, then ends a paint that the handler never began: a handler that does not
// call BeginPaint would otherwise be asked again at once, for ever. Its frame is painted,
// since BeginPaint would have done that, and its update region is dropped.
LRESULT sendPaintMessage(HWND h, WPARAM wParam, LPARAM lParam);

void addDamage(Window& top, const RECT& surfaceRect);
void presentAll();
// Clears every backing store to a colour no window draws and invalidates every window, frame
// and client: after the paints, the screen holds only what painting produces, which is what
// it must have held before if nothing was left stale.
void repaintAllFromScratch();

// A DC on a window's part of its top-level's backing store. clientOnly: the client area;
// otherwise the whole window. extraClip (surface pixels) narrows the visible region.
HDC makeWindowDC(Window& w, bool clientOnly, const Region* extraClip);
HDC makeScreenDC();
bool releaseWindowDC(HDC dc);  // FALSE when it was not one of ours

// The top-level's backing store, flushed and ready for changes: the host no longer reads it.
// Whatever writes to a backing store gets it here.
cairo_surface_t* backingForDrawing(Window& top);

// A top-level whose size changed: its backing store follows, keeping what it showed.
void resizeBackingStore(Window& top);
void createBackingStore(Window& top);

}  // namespace platform::user
