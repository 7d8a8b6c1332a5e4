#pragma once
// A DC on an image surface for GDI's unit tests, recording what it reports as damaged.

#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/gdi.h"

// std
#include <vector>

class TestSurface {
public:
    explicit TestSurface(int width = 320, int height = 200, POINT origin = {0, 0},
                         const pixman_region32_t* clip = nullptr, int dpi = 96) {
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_destroy(cr);
        platform::gdi::DcTarget target;
        target.surface = m_surface;
        target.origin = origin;
        target.clip = const_cast<pixman_region32_t*>(clip);
        target.dpi = dpi;
        target.onDamage = [this](const RECT& rc) { damage.push_back(rc); };
        dc = platform::gdi::createDC(target);
    }
    ~TestSurface() {
        platform::gdi::releaseDC(dc);
        cairo_surface_destroy(m_surface);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    // The pixel at surface coordinates, as a COLORREF.
    COLORREF pixel(int x, int y) const {
        cairo_surface_flush(m_surface);
        const unsigned char* row =
            cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Dark enough to be ink of black text on white.
    bool inked(int x, int y) const {
        COLORREF c = pixel(x, y);
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160;
    }
    void fill(COLORREF c) {
        cairo_t* cr = cairo_create(m_surface);
        cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
    cairo_surface_t* surface() const { return m_surface; }
    int width() const { return cairo_image_surface_get_width(m_surface); }
    int height() const { return cairo_image_surface_get_height(m_surface); }

    HDC dc;
    std::vector<RECT> damage;

private:
    cairo_surface_t* m_surface;
};

// A font made from the essentials of a request, owned for the length of a test.
class TestFont {
public:
    TestFont(int height, BYTE pitchAndFamily, const char* face, int weight = 0)
        : font(CreateFont(height, 0, 0, 0, weight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                          pitchAndFamily, face)) {}
    ~TestFont() { DeleteObject(font); }
    TestFont(const TestFont&) = delete;
    TestFont& operator=(const TestFont&) = delete;

    HFONT font;
};
