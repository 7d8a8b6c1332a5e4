// A face at one size on one kind of target: the cairo scaled font, its metrics, its glyphs.

#include "platform/gdi/detail/font.h"

// std
#include <cmath>
#include <map>
#include <tuple>

// platform
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::gdi {

namespace {

cairo_scaled_font_t* makeScaled(const FontFace& face, double size, bool hinted, double scale) {
    cairo_matrix_t fontMatrix, ctm;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_scale(&ctm, scale, scale);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options,
                                        hinted ? CAIRO_HINT_METRICS_ON : CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_scaled_font_t* sf = cairo_scaled_font_create(face.face, &fontMatrix, &ctm, options);
    cairo_font_options_destroy(options);
    if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
        cairo_scaled_font_destroy(sf);
        return nullptr;
    }
    return sf;
}

struct Cell {
    int height = 0;
    bool ok = false;
};

Cell cellAt(const FontFace& face, double size, bool hinted, double scale) {
    cairo_scaled_font_t* sf = makeScaled(face, size, hinted, scale);
    if (!sf)
        return {};
    cairo_font_extents_t ext;
    cairo_scaled_font_extents(sf, &ext);
    cairo_scaled_font_destroy(sf);
    return {int(std::lround(ext.ascent) + std::lround(ext.descent)), true};
}

// The pixel size whose hinted cell (ascent + descent, each rounded by the hinter) is exactly
// `cell`. The rounding makes the cell a step function of the size, so the size is searched
// for: whole sizes first (they hint best), then fractional ones, whose middle is taken so
// that neither edge's rounding decides. Without an exact size, the largest smaller cell.
double sizeForCell(const FontFace& face, int cell, bool hinted, double scale) {
    Cell ref = cellAt(face, 100, false, scale);
    if (!ref.ok || ref.height <= 0)
        return cell;
    double estimate = cell * 100.0 / ref.height;
    if (!hinted)
        return estimate;

    auto cellOf = [&](double s) { return cellAt(face, s, true, scale).height; };
    int first = std::max(1, int(std::floor(estimate)) - 2);
    int last = int(std::ceil(estimate)) + 2;
    for (int s = last; s >= first; --s)
        if (cellOf(s) == cell)
            return s;

    int lo = first;  // the largest whole size with a smaller cell
    while (lo + 1 <= last && cellOf(lo + 1) < cell) ++lo;
    if (cellOf(lo) > cell)
        return std::max(1.0, estimate);
    auto bisect = [&](bool lowest) {
        double a = lo, b = lo + 1;
        for (int i = 0; i < 14; ++i) {
            double mid = (a + b) / 2;
            int c = cellOf(mid);
            if (lowest ? c >= cell : c > cell)
                b = mid;
            else
                a = mid;
        }
        return lowest ? b : a;
    };
    double low = bisect(true);
    double high = bisect(false);
    if (cellOf(low) != cell)
        return lo;
    double mid = (low + high) / 2;
    return cellOf(mid) == cell ? mid : low;
}

}  // namespace

FontInstance::FontInstance(const ResolvedFont& font, bool hinted, double scale)
    : m_serial([] {
          static uint64_t next = 0;
          return ++next;
      }()),
      m_face(font.face),
      m_hinted(hinted),
      m_scale(scale) {
    if (!m_face || !m_face->face)
        return;
    const FontFace& face = *m_face;
    switch (font.rule) {
        case SizeRule::Strike:
            m_pixelSize = face.strikePixelSize > 0 ? face.strikePixelSize : 16;
            break;
        case SizeRule::Em:
            m_pixelSize = font.value;
            // A character height near the limit must not give a cell past it.
            if (cellAt(face, m_pixelSize, hinted, scale).height > kMaxFontHeight)
                m_pixelSize = sizeForCell(face, kMaxFontHeight, hinted, scale);
            break;
        case SizeRule::Cell:
            m_pixelSize = sizeForCell(face, int(font.value), hinted, scale);
            break;
    }
    m_scaled = makeScaled(face, m_pixelSize, hinted, scale);
    if (!m_scaled)
        return;

    cairo_font_extents_t ext;
    cairo_scaled_font_extents(m_scaled, &ext);
    m_fixed = face.monospace;
    TEXTMETRIC& tm = m_tm;
    tm.tmAscent = int(std::lround(ext.ascent));
    tm.tmDescent = int(std::lround(ext.descent));
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - int(std::lround(m_pixelSize)));
    tm.tmExternalLeading = std::max(0, int(std::lround(ext.height)) - tm.tmHeight);
    // Win16 defines the average width as that of "x"; a fixed-pitch face advances by it.
    tm.tmAveCharWidth = std::max(1, int(std::lround(glyph(U'x').advance)));
    tm.tmMaxCharWidth = m_fixed ? tm.tmAveCharWidth
                                : std::max(tm.tmAveCharWidth, int(std::lround(ext.max_x_advance)));
    tm.tmWeight = face.weight;
    tm.tmItalic = face.italic;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = BYTE(font.family | (m_fixed ? 0 : TMPF_FIXED_PITCH) |
                               (face.scalable ? TMPF_VECTOR | TMPF_TRUETYPE : 0));
    tm.tmCharSet = ANSI_CHARSET;
}

FontInstance::~FontInstance() {
    if (m_scaled)
        cairo_scaled_font_destroy(m_scaled);
}

FontInstance::Glyph FontInstance::lookUp(char32_t codePoint, bool withFallback) {
    Glyph g;
    if (!m_scaled)
        return g;
    FT_Face ft = cairo_ft_scaled_font_lock_face(m_scaled);
    if (ft) {
        g.index = FT_Get_Char_Index(ft, FT_ULong(codePoint));
        cairo_ft_scaled_font_unlock_face(m_scaled);
    }
    // Control characters have no glyph anywhere; they draw as this face's missing-glyph box.
    bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0);
    if (withFallback && g.index == 0 && !control)
        if (Glyph other = fallbackGlyph(codePoint); other.index != 0)
            return other;
    cairo_glyph_t cg{g.index, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(m_scaled, &cg, 1, &ext);
    g.advance = ext.x_advance;
    return g;
}

FontInstance::Glyph FontInstance::fallbackGlyph(char32_t codePoint) {
    // A few faces cover what the host has; each is asked before a new one is looked for.
    constexpr size_t kMaxFallbacks = 8;
    for (size_t i = 0; i < m_fallbacks.size(); ++i) {
        Glyph g = m_fallbacks[i]->lookUp(codePoint, false);
        if (g.index != 0) {
            g.font = uint8_t(i + 1);
            return g;
        }
    }
    if (m_fallbacks.size() >= kMaxFallbacks)
        return {};
    ResolvedFont other;
    other.face = fallbackFace(codePoint, *m_face, m_pixelSize);
    if (!other.face)
        return {};
    other.rule = other.face->scalable ? SizeRule::Em : SizeRule::Strike;
    other.value = m_pixelSize;
    auto instance = std::make_unique<FontInstance>(other, m_hinted, m_scale);
    if (!instance->ok())
        return {};
    Glyph g = instance->lookUp(codePoint, false);
    if (g.index == 0)
        return {};
    m_fallbacks.push_back(std::move(instance));
    g.font = uint8_t(m_fallbacks.size());
    return g;
}

const FontInstance::Glyph& FontInstance::slowGlyph(char32_t codePoint) {
    if (codePoint < m_ascii.size()) {
        m_ascii[codePoint] = lookUp(codePoint);
        m_asciiKnown[codePoint] = true;
        return m_ascii[codePoint];
    }
    auto it = m_others.find(codePoint);
    if (it == m_others.end())
        it = m_others.emplace(codePoint, lookUp(codePoint)).first;
    return it->second;
}

std::shared_ptr<FontInstance> fontInstance(const ResolvedFont& font, bool hinted, double scale) {
    if (!font.face)
        return nullptr;
    using Key = std::tuple<std::string, int, double, int, bool, double>;
    static std::map<Key, std::shared_ptr<FontInstance>> cache;
    Key key{font.face->key, int(font.rule), font.value, font.family, hinted, scale};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    auto instance = std::make_shared<FontInstance>(font, hinted, scale);
    if (!instance->ok())
        return nullptr;
    // Programs that create fonts of ever new sizes must not grow the cache without bound:
    // drop the instances that no font holds any more.
    if (cache.size() >= 256)
        std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
    cache.emplace(key, instance);
    return instance;
}

}  // namespace platform::gdi
