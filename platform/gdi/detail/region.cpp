/*
 * Keeps an area as a pixman region of disjoint boxes and trades in RECTs at its edges. Setting,
 * intersecting and subtracting change m_r in place, and the queries read its boxes back. A
 * rectangle without area counts as empty.
 */
#include "platform/gdi/internal/region.h"

// platform
#include "platform/gdi/gdi.h"

// std
#include <algorithm>

namespace platform::gdi {

namespace {

bool normalised(const RECT& rc) {
    return rc.left < rc.right && rc.top < rc.bottom;
}

}  // namespace

Region::Region(const RECT& rc) {
    // setRect finalises m_r before refilling it, so it must already be initialised.
    pixman_region32_init(&m_r);
    setRect(rc);
}

void Region::setRect(const RECT& rc) {
    pixman_region32_fini(&m_r);
    // A reversed rectangle would turn into a huge unsigned width or height.
    if (normalised(rc))
        pixman_region32_init_rect(&m_r, rc.left, rc.top, unsigned(rc.right - rc.left),
                                  unsigned(rc.bottom - rc.top));
    else
        pixman_region32_init(&m_r);
}

void Region::intersectRect(const RECT& rc) {
    if (!normalised(rc)) {
        pixman_region32_clear(&m_r);
        return;
    }
    pixman_region32_intersect_rect(&m_r, &m_r, rc.left, rc.top, unsigned(rc.right - rc.left),
                                   unsigned(rc.bottom - rc.top));
}

void Region::subtractRect(const RECT& rc) {
    // Taking nothing away changes nothing, whereas intersecting with an empty rectangle clears the
    // region.
    if (!normalised(rc))
        return;
    Region cut(rc);
    pixman_region32_subtract(&m_r, &m_r, cut.get());
}

RECT Region::box() const {
    if (empty())
        return RECT{0, 0, 0, 0};
    const pixman_box32_t* b = pixman_region32_extents(&m_r);
    return RECT{b->x1, b->y1, b->x2, b->y2};
}

int Region::kind() const {
    int n = rectCount();
    return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Bounds only what lies inside rc, so it can be tighter than box() cut to rc: boxes 0,0,10,10 and
// 90,90,100,100 with rc 0,0,50,50 give 0,0,10,10.
RECT Region::clippedBox(const RECT& rc) const {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&m_r, &n);
    RECT out{0, 0, 0, 0};
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& b = boxes[i];
        RECT part{std::max(rc.left, b.x1), std::max(rc.top, b.y1), std::min(rc.right, b.x2),
                  std::min(rc.bottom, b.y2)};
        if (!normalised(part))
            continue;
        // The first part replaces the zero rectangle, which would otherwise stretch the result to
        // the origin.
        if (!any) {
            out = part;
            any = true;
        } else {
            out.left = std::min(out.left, part.left);
            out.top = std::min(out.top, part.top);
            out.right = std::max(out.right, part.right);
            out.bottom = std::max(out.bottom, part.bottom);
        }
    }
    return out;
}

}  // namespace platform::gdi
