#pragma once
// A device context: a cairo context on a target surface, Win16's drawing state, and the clip
// (the window system's part intersected with the application's).

#include "platform/gdi/internal/dc_target.h"
#include "platform/gdi/internal/objects.h"

// std
#include <memory>
#include <optional>
#include <vector>

namespace platform::gdi {

struct DcState {
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    ObjectRef font;
    ObjectRef pen;
    ObjectRef brush;
    POINT position{0, 0};
    std::optional<Region> appClip;  // DC coordinates
};

// Device-specific state that lives and dies with a DC (a printer's document).
struct DcExtension {
    virtual ~DcExtension() = default;
    virtual void textDrawn() {}
};

class Dc {
public:
    // ownsSurface: a memory DC's own surface, destroyed with the DC.
    Dc(const DcTarget& target, bool ownsSurface);
    ~Dc();
    Dc(const Dc&) = delete;
    Dc& operator=(const Dc&) = delete;

    bool ok() const { return m_cr != nullptr; }
    bool owned() const { return m_ownsSurface; }
    cairo_t* cr() { return m_cr; }
    cairo_surface_t* surface() { return m_surface; }
    int dpi() const { return m_dpi; }
    POINT origin() const { return m_origin; }
    SIZE extent() const { return m_extent; }
    bool isImage() const { return m_image; }
    // Device pixels per logical pixel of an image target (its cairo device scale): the clip,
    // the damage and every coordinate stay logical, pixels written by hand are multiplied.
    int pixelScale() const { return m_pixelScale; }

    DcState& state() { return m_state; }
    int save();
    bool restore(int level);

    void setSystemClip(const pixman_region32_t* clip);
    // The effective clip in surface pixels, applied to the cairo context.
    const Region& clip();
    void clipChanged() { m_clipDirty = true; }

    // Surface pixels of a logical rectangle.
    RECT toSurface(const RECT& rc) const {
        return RECT{rc.left + m_origin.x, rc.top + m_origin.y, rc.right + m_origin.x,
                    rc.bottom + m_origin.y};
    }
    // Reports a drawn logical box, cut to the clip (and to `within`, logical, if given).
    void damage(const RECT& logical, const RECT* within = nullptr);
    // Reports a drawn box in surface pixels, already inside the clip.
    void damageSurface(const RECT& box) {
        if (m_onDamage && box.left < box.right && box.top < box.bottom)
            m_onDamage(box);
    }

    FontInstance* font();
    void fontChanged() { m_font = nullptr; }
    // The em size, in DC pixels, of a font that asks for no height: the device's default size.
    void setDefaultEm(double em) {
        m_defaultEm = em;
        m_font = nullptr;
    }

    // Draws on another surface from now on (a printer's next document), keeping the drawing
    // state; the old surface is let go.
    bool retarget(cairo_surface_t* surface);

    std::unique_ptr<DcExtension> extension;

    // Solid fill of a logical rectangle (right and bottom exclusive), no damage report.
    void fillRect(const RECT& rc, COLORREF color);
    void setSource(COLORREF color);
    // XOR of the pixels of a logical rectangle with a colour, exactly on image surfaces.
    void xorRect(const RECT& rc, COLORREF color);

    // Scratch for text output, kept between calls.
    std::vector<cairo_glyph_t> glyphs;
    std::vector<uint8_t> glyphFonts;  // FontInstance::Glyph::font of each glyph

private:
    cairo_t* m_cr = nullptr;
    cairo_surface_t* m_surface = nullptr;
    bool m_ownsSurface = false;
    bool m_image = true;
    POINT m_origin{0, 0};
    int m_dpi = 96;
    double m_scale = 1;
    int m_pixelScale = 1;
    SIZE m_extent{0, 0};
    std::function<void(const RECT&)> m_onDamage;

    DcState m_state;
    std::vector<DcState> m_saved;

    std::optional<Region> m_systemClip;  // none: the whole surface
    Region m_clip;
    bool m_clipDirty = true;
    bool m_clipWhole = true;
    FontInstance* m_font = nullptr;
    double m_defaultEm = 12;
};

HandleTable<Dc>& dcTable();
inline Dc* findDc(HDC dc) {
    return dcTable().find(WORD(dc));
}

}  // namespace platform::gdi
