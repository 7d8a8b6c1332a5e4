#pragma once
// An owning pixman region with value semantics, and the conversions GDI needs.

#include "platform/kernel/win_types.h"

// platform
#include <pixman.h>

namespace platform::gdi {

class Region {
public:
    Region() { pixman_region32_init(&m_r); }
    explicit Region(const RECT& rc);
    explicit Region(const pixman_region32_t* other) {
        pixman_region32_init(&m_r);
        if (other)
            pixman_region32_copy(&m_r, other);
    }
    Region(const Region& other) : Region(&other.m_r) {}
    Region& operator=(const Region& other) {
        if (this != &other)
            pixman_region32_copy(&m_r, &other.m_r);
        return *this;
    }
    ~Region() { pixman_region32_fini(&m_r); }

    pixman_region32_t* get() { return &m_r; }
    const pixman_region32_t* get() const { return &m_r; }

    void setRect(const RECT& rc);
    void intersect(const Region& other) { pixman_region32_intersect(&m_r, &m_r, &other.m_r); }
    void intersectRect(const RECT& rc);
    void subtractRect(const RECT& rc);
    void translate(int dx, int dy) { pixman_region32_translate(&m_r, dx, dy); }
    bool empty() const { return !pixman_region32_not_empty(&m_r); }
    int rectCount() const { return pixman_region32_n_rects(&m_r); }
    RECT box() const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int kind() const;
    // The bounding box of rc's part inside the region; empty (all zero) when none.
    RECT clippedBox(const RECT& rc) const;

private:
    pixman_region32_t m_r;
};

// Coordinates far outside any surface, for "no clipping" and "everything but".
inline constexpr int kFarCoord = 1 << 24;

}  // namespace platform::gdi
