/*
 * Drawing contexts on cairo surfaces and the GDI calls that reach them by handle. A Dc wraps one
 * image or vector surface and keeps the colours, font, pen, brush and application clip that SaveDC
 * and RestoreDC stack. Clip changes only mark the Dc dirty; clip() later rebuilds the region and
 * loads matrix and clip into the cairo context, so drawing code calls it first. Handles are looked
 * up in one table, and a failed lookup makes a call return its failure value or do nothing.
 */
#include "platform/gdi/internal/dc.h"

// std
#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::gdi {

namespace {

bool imageSurface(cairo_surface_t* s) {
    return cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE;
}

// A backing store for a scaled screen is device-sized with a whole device scale.
int pixelScaleOf(cairo_surface_t* s) {
    // Only the horizontal scale is read, so both axes are taken to share it. It is rounded to a
    // whole number of at least 1: 2.0 gives 2, 1.25 gives 1 and 0.3 gives 1.
    double sx = 1, sy = 1;
    cairo_surface_get_device_scale(s, &sx, &sy);
    return std::max(1, int(sx + 0.5));
}

// Cairo image pixels are native-endian 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
uint32_t toPixel(COLORREF c) {
    // The red and blue bytes change places: COLORREF 0x00332211 becomes pixel 0x00112233. The top
    // byte stays zero, and fillRect adds the opaque alpha itself.
    return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

}  // namespace

HandleTable<Dc>& dcTable() {
    static HandleTable<Dc> table(0x100);
    return table;
}

Dc::Dc(const DcTarget& target, bool ownsSurface)
    : m_surface(target.surface),
      m_ownsSurface(ownsSurface),
      m_origin(target.origin),
      m_dpi(target.dpi > 0 ? target.dpi : 96),
      m_extent(target.extent),
      m_onDamage(target.onDamage) {
    if (!m_surface || cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS)
        return;
    // An owned surface hands over the caller's reference; a borrowed one gets a reference of its
    // own here, which the destructor gives back.
    if (!ownsSurface)
        cairo_surface_reference(m_surface);
    m_image = imageSurface(m_surface);
    // Logical units are pixels on an image. On a vector surface they are dots at m_dpi turned into
    // points, so at 96 dpi one unit is 0.75 point.
    m_scale = m_image ? 1.0 : 72.0 / m_dpi;
    m_pixelScale = m_image ? pixelScaleOf(m_surface) : 1;
    // The extent is kept in logical units: an image 800 pixels wide with pixel scale 2 gets a
    // width of 400. This default applies only when the target gave neither dimension.
    if (m_image && m_extent.cx <= 0 && m_extent.cy <= 0)
        m_extent = SIZE{cairo_image_surface_get_width(m_surface) / m_pixelScale,
                        cairo_image_surface_get_height(m_surface) / m_pixelScale};
    if (target.clip)
        m_systemClip.emplace(target.clip);
    m_cr = cairo_create(m_surface);
    // cairo_create reports failure through the status of the context it returns, not through null.
    // Clearing m_cr makes clip() and the destructor leave the context alone.
    if (cairo_status(m_cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(m_cr);
        m_cr = nullptr;
        return;
    }
    // Lines and fills are pixel-exact; text keeps its own antialiasing from the font options.
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    m_state.font = stockRef(SYSTEM_FONT);
    m_state.pen = stockRef(BLACK_PEN);
    m_state.brush = stockRef(WHITE_BRUSH);
    clip();
}

Dc::~Dc() {
    // A printer's document ends (or is abandoned) while its surface is still there.
    extension.reset();
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
}

// Swaps the surface but keeps the drawing state, origin, extent, scales and image flag from
// construction, so the new surface has to be of the same kind and scale. The new context is built
// and checked first; on failure the Dc still draws to its old surface.
bool Dc::retarget(cairo_surface_t* surface) {
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_t* cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(cr);
        return false;
    }
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (m_cr)
        cairo_destroy(m_cr);
    if (m_surface)
        cairo_surface_destroy(m_surface);
    m_cr = cr;
    // The new context already holds a reference to this surface, so it outlives the destroy above
    // even when it is the surface the Dc had before.
    m_surface = cairo_surface_reference(surface);
    m_clipDirty = true;
    clip();
    return true;
}

int Dc::save() {
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

// Positive levels are the numbers save() returned; negative ones count back from the latest. At
// depth 3, -1 becomes 3 and -3 becomes 1. Restoring level 1 also discards levels 2 and 3, and a
// level outside 1 to depth changes nothing.
bool Dc::restore(int level) {
    int depth = int(m_saved.size());
    if (level < 0)
        level = depth + 1 + level;
    if (level < 1 || level > depth)
        return false;
    m_state = std::move(m_saved[size_t(level - 1)]);
    m_saved.resize(size_t(level - 1));
    // The restored state may name another font and another application clip, so the cached
    // instance and the built clip are both stale.
    m_font = nullptr;
    m_clipDirty = true;
    return true;
}

// This clip is not part of the saved state, so restore() leaves it in force. Null removes it.
void Dc::setSystemClip(const pixman_region32_t* clip) {
    if (clip)
        m_systemClip.emplace(clip);
    else
        m_systemClip.reset();
    m_clipDirty = true;
}

// Builds the clip in surface coordinates: extent, then system clip, then application clip. Only
// the application clip is moved by the origin, since it is kept in logical coordinates. Until
// something marks the clip dirty again, the stored region is returned and the cairo context is not
// touched.
const Region& Dc::clip() {
    if (!m_clipDirty || !m_cr)
        return m_clip;
    m_clipDirty = false;
    RECT bounds = m_extent.cx > 0 && m_extent.cy > 0
                      ? RECT{0, 0, m_extent.cx, m_extent.cy}
                      : RECT{-kFarCoord, -kFarCoord, kFarCoord, kFarCoord};
    m_clip.setRect(bounds);
    m_clipWhole = true;
    if (m_systemClip) {
        m_clip.intersect(*m_systemClip);
        m_clipWhole = false;
    }
    if (m_state.appClip) {
        Region app = *m_state.appClip;
        app.translate(m_origin.x, m_origin.y);
        m_clip.intersect(app);
        m_clipWhole = false;
    }
    // Order matters: the boxes are already in surface coordinates, so they are added under the
    // scale alone, and the origin is applied after clipping. Translating first would shift the
    // clip by the origin twice.
    cairo_identity_matrix(m_cr);
    cairo_scale(m_cr, m_scale, m_scale);
    cairo_reset_clip(m_cr);
    if (!m_clipWhole) {
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(m_clip.get(), &n);
        cairo_new_path(m_cr);
        for (int i = 0; i < n; ++i)
            cairo_rectangle(m_cr, boxes[i].x1, boxes[i].y1, boxes[i].x2 - boxes[i].x1,
                            boxes[i].y2 - boxes[i].y1);
        // An empty region must block all drawing, so cairo is given a rectangle with no area to
        // clip to.
        if (n == 0)
            cairo_rectangle(m_cr, 0, 0, 0, 0);
        cairo_clip(m_cr);
    }
    cairo_translate(m_cr, m_origin.x, m_origin.y);
    return m_clip;
}

// Narrows the rectangle by `within`, both in logical coordinates, then moves it to the surface and
// cuts it to the clip before reporting it. For example {0,0,50,50} within {20,10,80,40} leaves
// {20,10,50,40}. Empty results are not reported.
void Dc::damage(const RECT& logical, const RECT* within) {
    if (!m_onDamage)
        return;
    RECT rc = logical;
    if (within) {
        rc.left = std::max(rc.left, within->left);
        rc.top = std::max(rc.top, within->top);
        rc.right = std::min(rc.right, within->right);
        rc.bottom = std::min(rc.bottom, within->bottom);
    }
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    RECT box = clip().clippedBox(toSurface(rc));
    if (box.left < box.right)
        m_onDamage(box);
}

// The instance is looked up on first use and cached, so code that changes the state's font must
// clear m_font as restore() does. If the selected font yields no instance the system font is
// tried, and the result can still be null.
FontInstance* Dc::font() {
    if (!m_font) {
        FontObject* f = m_state.font.as<FontObject>();
        m_font = f ? f->instance(m_image, m_scale, m_defaultEm) : nullptr;
        if (!m_font) {
            ObjectRef fallback = stockRef(SYSTEM_FONT);
            if (FontObject* sys = fallback.as<FontObject>())
                m_font = sys->instance(m_image, m_scale, m_defaultEm);
        }
    }
    return m_font;
}

void Dc::setSource(COLORREF c) {
    cairo_set_source_rgb(m_cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

void Dc::fillRect(const RECT& rc, COLORREF color) {
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    // Needed on both paths: the direct fill uses the region, and the cairo fill relies on the
    // matrix and clip that this call loads.
    const Region& region = clip();
    // A whole-pixel box of one opaque colour on an image: the pixels cairo would write,
    // without its path and compositing machinery, which cost more than the fill of a small
    // box (the scroll bars and frames are dozens of them).
    const cairo_operator_t op = cairo_get_operator(m_cr);
    const cairo_format_t format =
        m_image ? cairo_image_surface_get_format(m_surface) : CAIRO_FORMAT_INVALID;
    // Direct writing fits only 32-bit formats and operators for which an opaque colour simply
    // replaces the pixel. The group test matters because after cairo_push_group drawing belongs on
    // a temporary surface, which writing to m_surface would bypass.
    if ((op == CAIRO_OPERATOR_OVER || op == CAIRO_OPERATOR_SOURCE) &&
        (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) &&
        cairo_get_group_target(m_cr) == m_surface) {
        Region area(toSurface(rc));
        area.intersect(region);
        int n = 0;
        const pixman_box32_t* boxes = pixman_region32_rectangles(area.get(), &n);
        if (n == 0)
            return;
        // Pending cairo drawing must land before the pixels are touched, and cairo must be told
        // afterwards which ones changed.
        cairo_surface_flush(m_surface);
        auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(m_surface));
        // pixman_fill counts its stride in 32-bit words, while cairo gives bytes.
        const int strideWords = cairo_image_surface_get_stride(m_surface) / 4;
        const int px = m_pixelScale;
        for (int i = 0; i < n; ++i) {
            const pixman_box32_t& b = boxes[i];
            // Boxes are in logical units and are multiplied up to pixels: with pixel scale 2, x
            // from 10 to 20 fills pixels 20 to 39.
            pixman_fill(data, strideWords, 32, b.x1 * px, b.y1 * px, (b.x2 - b.x1) * px,
                        (b.y2 - b.y1) * px, 0xFF000000u | toPixel(color));
            cairo_surface_mark_dirty_rectangle(m_surface, b.x1 * px, b.y1 * px, (b.x2 - b.x1) * px,
                                               (b.y2 - b.y1) * px);
        }
        return;
    }
    setSource(color);
    cairo_new_path(m_cr);
    cairo_rectangle(m_cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    cairo_fill(m_cr);
}

void Dc::xorRect(const RECT& rc, COLORREF color) {
    if (rc.left >= rc.right || rc.top >= rc.bottom)
        return;
    const Region& region = clip();
    if (!m_image) {
        // Vector targets have no pixels to combine; difference with white inverts, which is
        // the one use that matters there.
        cairo_save(m_cr);
        cairo_set_operator(m_cr, CAIRO_OPERATOR_DIFFERENCE);
        setSource(color);
        cairo_rectangle(m_cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        cairo_fill(m_cr);
        cairo_restore(m_cr);
        return;
    }
    cairo_surface_flush(m_surface);
    unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    uint32_t mask = toPixel(color);
    Region area(toSurface(rc));
    area.intersect(region);
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(area.get(), &n);
    const int px = m_pixelScale;
    for (int i = 0; i < n; ++i) {
        const pixman_box32_t& b = boxes[i];
        for (int y = b.y1 * px; y < b.y2 * px; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
            // The mask's top byte is zero, so alpha is kept, and the same call repeated restores
            // the pixels. White turns 0x123456 into 0xEDCBA9.
            for (int x = b.x1 * px; x < b.x2 * px; ++x) row[x] ^= mask;
        }
        cairo_surface_mark_dirty_rectangle(m_surface, b.x1 * px, b.y1 * px, (b.x2 - b.x1) * px,
                                           (b.y2 - b.y1) * px);
    }
}

// The caller keeps its own reference to the surface. A Dc that could not be set up is dropped here
// and never gets a handle.
HDC createDC(const DcTarget& target) {
    auto dc = std::make_shared<Dc>(target, false);
    if (!dc->ok())
        return HDC();
    return HDC(dcTable().add(std::move(dc)));
}

BOOL releaseDC(HDC dc) {
    return dcTable().remove(WORD(dc));
}

void setSystemClip(HDC dc, const pixman_region32_t* clip) {
    if (Dc* d = findDc(dc))
        d->setSystemClip(clip);
}

cairo_t* cairoOf(HDC dc) {
    Dc* d = findDc(dc);
    if (!d)
        return nullptr;
    // Applies any pending clip or origin before handing out the context. A caller that keeps the
    // pointer across a clip change must ask again, or it draws with the old clip.
    d->clip();
    return d->cr();
}

}  // namespace platform::gdi

using platform::gdi::Dc;
using platform::gdi::findDc;

HDC CreateCompatibleDC(HDC dc) {
    platform::gdi::DcTarget target;
    // A null handle is accepted and leaves the default resolution, but a non-null handle that is
    // not in the table is an error.
    if (Dc* source = findDc(dc))
        target.dpi = source->dpi();
    else if (dc)
        return HDC();
    // Nothing here selects bitmaps yet; a small surface serves measuring and scratch drawing.
    target.surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    // Passing true gives the new Dc the only reference to the scratch surface, so the surface goes
    // when the Dc does. It also marks the Dc as one DeleteDC may remove.
    auto memory = std::make_shared<Dc>(target, true);
    if (!memory->ok())
        return HDC();
    return HDC(platform::gdi::dcTable().add(std::move(memory)));
}

BOOL DeleteDC(HDC dc) {
    Dc* d = findDc(dc);
    // Window DCs belong to the window system and end through ReleaseDC.
    if (!d || !d->owned())
        return FALSE;
    return platform::gdi::dcTable().remove(WORD(dc));
}

int SaveDC(HDC dc) {
    Dc* d = findDc(dc);
    return d ? d->save() : 0;
}

BOOL RestoreDC(HDC dc, int saved) {
    Dc* d = findDc(dc);
    return d && d->restore(saved);
}

int GetDeviceCaps(HDC dc, int index) {
    Dc* d = findDc(dc);
    if (!d)
        return 0;
    SIZE size = d->extent();
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY:
            return d->dpi();
        case HORZRES:
            return size.cx;
        case VERTRES:
            return size.cy;
        case HORZSIZE:
            // Millimetres in whole-number arithmetic, with 25.4 mm to the inch scaled by ten: 1920
            // units at 96 dpi give 1920 * 254 / 960 = 508.
            return int(size.cx * 254 / (d->dpi() * 10));
        case VERTSIZE:
            return int(size.cy * 254 / (d->dpi() * 10));
        case BITSPIXEL:
            return 24;
        case PLANES:
            return 1;
        case TECHNOLOGY:
            return d->isImage() ? DT_RASDISPLAY : DT_RASPRINTER;
        default:
            return 0;
    }
}

COLORREF SetTextColor(HDC dc, COLORREF color) {
    Dc* d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    // The top byte is dropped, so a colour stored here can never be mistaken for CLR_INVALID when
    // a later call returns it.
    return std::exchange(d->state().textColor, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC dc) {
    Dc* d = findDc(dc);
    return d ? d->state().textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
    Dc* d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    return std::exchange(d->state().bkColor, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC dc) {
    Dc* d = findDc(dc);
    return d ? d->state().bkColor : CLR_INVALID;
}

int SetBkMode(HDC dc, int mode) {
    Dc* d = findDc(dc);
    // Zero can signal failure because neither valid mode is zero; an unknown mode leaves the
    // current one in place.
    if (!d || (mode != OPAQUE && mode != TRANSPARENT))
        return 0;
    return std::exchange(d->state().bkMode, mode);
}

int GetBkMode(HDC dc) {
    Dc* d = findDc(dc);
    return d ? d->state().bkMode : 0;
}
