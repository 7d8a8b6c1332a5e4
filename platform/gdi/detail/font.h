#pragma once
// Fonts: a LOGFONT resolved through fontconfig to a face (font_match.cpp), and a sized,
// hinted instance of that face with its TEXTMETRIC and a glyph cache (font_instance.cpp).

#include "platform/gdi/gdi.h"

// std
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// platform
#include <cairo.h>

namespace platform::gdi {

// One fontconfig match turned into a cairo face; shared by every font that resolves to it.
struct FontFace {
    cairo_font_face_t* face = nullptr;
    std::string key;     // file, index and synthesis flags
    std::string family;  // the face name GDI reports
    bool monospace = false;
    bool scalable = true;
    double strikePixelSize = 0;  // the strike size of a bitmap face
    int weight = FW_NORMAL;      // as OpenType/Win16 weights
    bool italic = false;

    FontFace() = default;
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;
    ~FontFace();
};

// How the instance is sized: a cell height (positive lfHeight), a character height
// (negative lfHeight), or the one size of a raster face whatever was asked.
enum class SizeRule { Cell, Em, Strike };

struct ResolvedFont {
    std::shared_ptr<const FontFace> face;
    SizeRule rule = SizeRule::Em;
    double value = 12;
    BYTE family = FF_DONTCARE;  // FF_* reported in tmPitchAndFamily
};

// Resolves a request: alias table, fontconfig match, substitution check. Never fails while
// fontconfig has any font at all; returns a null face only when it has none.
ResolvedFont resolveFont(const LOGFONT& request);

// Another face that has codePoint, as close to `like` as fontconfig finds; null when none.
std::shared_ptr<const FontFace> fallbackFace(char32_t codePoint, const FontFace& like,
                                             double pixelSize);

class FontInstance {
public:
    struct Glyph {
        unsigned long index = 0;
        double advance = 0;  // user-space units; whole pixels when hinted
        uint8_t font = 0;    // 0: this instance; k: fallback k - 1, for glyphs this face lacks
    };

    // hinted: metrics rounded to the pixel grid (image surfaces). deviceScale: device units per
    // logical unit of the target (1 on screen, 72/dpi on PDF).
    // The TEXTMETRIC describes the face; fields that echo the request (underline, strike-out,
    // character set, aspect) are the DC's to fill in.
    FontInstance(const ResolvedFont& font, bool hinted, double deviceScale);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    bool ok() const { return m_scaled != nullptr; }
    // Unique to this instance for the life of the process (caches key on it, not on the
    // address, which a later instance may take).
    uint64_t serial() const { return m_serial; }
    cairo_scaled_font_t* scaled() const { return m_scaled; }
    // The scaled font that draws glyphs of Glyph::font `slot`.
    cairo_scaled_font_t* scaled(uint8_t slot) const {
        return slot == 0 ? m_scaled : m_fallbacks[slot - 1]->m_scaled;
    }
    // Whether the glyphs of slot come from outlines; a bitmap face has one size, and a scaled
    // screen shows its pixels scaled rather than another strike's.
    bool scalable(uint8_t slot = 0) const {
        const FontInstance& f = slot == 0 ? *this : *m_fallbacks[slot - 1];
        return !f.m_face || f.m_face->scalable;
    }
    const TEXTMETRIC& metrics() const { return m_tm; }
    bool fixedPitch() const { return m_fixed; }
    double pixelSize() const { return m_pixelSize; }

    const Glyph& glyph(char32_t codePoint) {
        if (codePoint < m_ascii.size() && m_asciiKnown[codePoint])
            return m_ascii[codePoint];
        return slowGlyph(codePoint);
    }

private:
    const Glyph& slowGlyph(char32_t codePoint);
    // withFallback: a glyph this face lacks comes from another face (one level only).
    Glyph lookUp(char32_t codePoint, bool withFallback = true);

    Glyph fallbackGlyph(char32_t codePoint);

    uint64_t m_serial;
    std::shared_ptr<const FontFace> m_face;
    cairo_scaled_font_t* m_scaled = nullptr;
    bool m_hinted = true;
    double m_scale = 1;
    std::vector<std::unique_ptr<FontInstance>> m_fallbacks;
    TEXTMETRIC m_tm{};
    bool m_fixed = false;
    double m_pixelSize = 0;
    std::array<Glyph, 128> m_ascii{};
    std::array<bool, 128> m_asciiKnown{};
    std::unordered_map<char32_t, Glyph> m_others;
};

// Instances are shared between fonts with the same face and size on the same kind of target.
std::shared_ptr<FontInstance> fontInstance(const ResolvedFont& font, bool hinted,
                                           double deviceScale);

}  // namespace platform::gdi
