// Regions, in pixman, and the DC's application clip.

#include "platform/gdi/gdi.h"

// platform
#include "platform/gdi/internal/dc.h"

// std
#include <algorithm>

using namespace platform::gdi;

namespace {

// The result points at the stored object, not a copy, so CombineRgn, SetRectRgn and OffsetRgn
// change the region behind the handle in place. A handle that yields no region gives null, which
// callers must test.
Region* findRegion(HRGN rgn) {
    RegionObject* r = findObject<RegionObject>(WORD(rgn));
    return r ? &r->region : nullptr;
}

// Corners may come in either order: (10, 8, 2, 3) becomes (2, 3, 10, 8).
RECT ordered(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

int clipKind(Dc& d) {
    return d.clip().kind();
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    auto o = std::make_shared<GdiObject>(
        GdiObject{RegionObject{Region(ordered(left, top, right, bottom))}, false});
    return HRGN(objectTable().add(std::move(o)));
}

int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    Region* d = findRegion(dest);
    Region* a = findRegion(src1);
    // A copy has no second source. Reusing the first one here lets the null check below pass when
    // src2 is null.
    Region* b = mode == RGN_COPY ? a : findRegion(src2);
    if (!d || !a || !b)
        return ERROR;
    switch (mode) {
        case RGN_AND:
            pixman_region32_intersect(d->get(), a->get(), b->get());
            break;
        case RGN_OR:
            pixman_region32_union(d->get(), a->get(), b->get());
            break;
        case RGN_XOR: {
            // XOR is the union less the overlap. The overlap is taken into a temporary first,
            // because dest may also be a source and the union would overwrite it.
            Region both;
            pixman_region32_intersect(both.get(), a->get(), b->get());
            pixman_region32_union(d->get(), a->get(), b->get());
            pixman_region32_subtract(d->get(), d->get(), both.get());
            break;
        }
        case RGN_DIFF:
            pixman_region32_subtract(d->get(), a->get(), b->get());
            break;
        case RGN_COPY:
            // When source and destination are one region, it already holds the result.
            if (d != a)
                *d = *a;
            break;
        default:
            return ERROR;
    }
    return d->kind();
}

int GetRgnBox(HRGN rgn, RECT* rect) {
    Region* r = findRegion(rgn);
    if (!r || !rect)
        return ERROR;
    *rect = r->box();
    return r->kind();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    Region* r = findRegion(rgn);
    return r && pixman_region32_contains_point(r->get(), x, y, nullptr);
}

void SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    if (Region* r = findRegion(rgn))
        r->setRect(ordered(left, top, right, bottom));
}

int OffsetRgn(HRGN rgn, int x, int y) {
    Region* r = findRegion(rgn);
    if (!r)
        return ERROR;
    r->translate(x, y);
    return r->kind();
}

int SelectClipRgn(HDC dc, HRGN rgn) {
    Dc* d = findDc(dc);
    if (!d)
        return ERROR;
    if (!rgn) {
        // A null handle removes the application clip altogether. An empty region is different: it
        // is stored below and clips everything away.
        d->state().appClip.reset();
    } else {
        Region* r = findRegion(rgn);
        if (!r)
            return ERROR;
        d->state().appClip = *r;  // a copy: the application may change or delete its region
    }
    // Comes after the edit of appClip and before clip() is read for the return value, the same
    // order as in editAppClip.
    d->clipChanged();
    return clipKind(*d);
}

namespace {

// The application clip starts as everything, so the first edit narrows only what it names.
template <class Edit>
int editAppClip(HDC dc, Edit edit) {
    Dc* d = findDc(dc);
    if (!d)
        return ERROR;
    auto& app = d->state().appClip;
    if (!app)
        app.emplace(RECT{-kFarCoord, -kFarCoord, kFarCoord, kFarCoord});
    edit(*app);
    d->clipChanged();
    return clipKind(*d);
}

}  // namespace

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
    return editAppClip(dc, [&](Region& r) { r.intersectRect(ordered(left, top, right, bottom)); });
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
    return editAppClip(dc, [&](Region& r) { r.subtractRect(ordered(left, top, right, bottom)); });
}

int GetClipBox(HDC dc, RECT* rect) {
    Dc* d = findDc(dc);
    if (!d || !rect)
        return ERROR;
    const Region& clip = d->clip();
    RECT box = clip.box();
    // The clip is kept in surface coordinates and the caller wants the DC's own, so the origin is
    // taken off: with the origin at (100, 50), a box starting at (110, 70) is returned as starting
    // at (10, 20). An empty clip's box is returned unshifted.
    if (!clip.empty())
        OffsetRect(&box, -d->origin().x, -d->origin().y);
    *rect = box;
    return clip.kind();
}
