// Text: metrics, extents and output. Glyph arrays are built straight from the font
// instance's cache; a fixed-pitch font puts glyph i at x + i * tmAveCharWidth exactly.

#include "platform/gdi/gdi.h"

// platform
#include "platform/gdi/internal/dc.h"
#include "platform/gdi/detail/text_cells.h"
#include "platform/gdi/internal/utf8.h"

// std
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform::gdi;

namespace {

// What layOut returns besides the glyphs: the unrounded sum of the advances, and whether one cairo
// call can draw the text.
struct Layout {
    double width = 0;
    bool mixed = false;  // some glyphs come from fallback faces
};

// Fills dc.glyphs for text at (x, baseline); with dx, each code point advances by the
// entries of all its bytes, so callers that space bytes get the sum for a multi-byte one.
Layout layOut(Dc& dc, FontInstance& font, double x, double baseline, LPCSTR text, size_t count,
              const int* dx) {
    // The arrays belong to the Dc and are reused. A call that only measures also overwrites them,
    // so glyphs must be drawn before the next layout.
    std::vector<cairo_glyph_t>& glyphs = dc.glyphs;
    std::vector<uint8_t>& fonts = dc.glyphFonts;
    glyphs.clear();
    fonts.clear();
    bool mixed = false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    // Zero means proportional. A fixed-pitch font advances by its whole-pixel width, so fractional
    // glyph advances cannot add up and shift later columns.
    double fixed = font.fixedPitch() ? font.metrics().tmAveCharWidth : 0;
    double pen = 0;
    size_t i = 0;
    while (i < count) {
        size_t start = i;
        // decodeUtf8 moves i past the code point; it must move by at least one byte or the loop
        // would not end.
        char32_t cp = bytes[i] < 0x80 ? char32_t(bytes[i++]) : decodeUtf8(bytes, count, i);
        const FontInstance::Glyph& g = font.glyph(cp);
        glyphs.push_back(cairo_glyph_t{g.index, x + pen, baseline});
        fonts.push_back(g.font);
        mixed = mixed || g.font != 0;
        if (dx) {
            // dx needs one entry per byte, not per character: a two-byte character with entries 8
            // and 8 moves the pen by 16.
            for (size_t k = start; k < i; ++k) pen += dx[k];
        } else {
            pen += fixed > 0 ? fixed : g.advance;
        }
    }
    return Layout{pen, mixed};
}

// Glyphs of one font slot at their positions. A bitmap face on a scaled target is drawn at
// its own size and its pixels repeated, as its cells are (text_cells.cpp): another strike
// would be another design.
void showGlyphs(Dc& dc, FontInstance& font, uint8_t slot, const cairo_glyph_t* glyphs, int n) {
    cairo_t* cr = dc.cr();
    if (dc.pixelScale() == 1 || font.scalable(slot)) {
        cairo_set_scaled_font(cr, font.scaled(slot));
        cairo_show_glyphs(cr, glyphs, n);
        return;
    }
    const TEXTMETRIC& tm = font.metrics();
    const int margin = tm.tmHeight / 4 + 1;
    double left = glyphs[0].x, right = glyphs[0].x, top = glyphs[0].y, bottom = glyphs[0].y;
    for (int i = 1; i < n; ++i) {
        left = std::min(left, glyphs[i].x);
        right = std::max(right, glyphs[i].x);
        top = std::min(top, glyphs[i].y);
        bottom = std::max(bottom, glyphs[i].y);
    }
    const int bx = int(std::floor(left)) - margin;
    const int by = int(std::floor(top)) - tm.tmAscent - margin;
    const int bw = int(std::ceil(right)) + tm.tmMaxCharWidth + margin - bx;
    const int bh = int(std::ceil(bottom)) + tm.tmDescent + margin - by;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, bw, bh);
    cairo_t* m = cairo_create(mask);
    cairo_translate(m, -bx, -by);
    cairo_set_scaled_font(m, font.scaled(slot));
    cairo_show_glyphs(m, glyphs, n);
    cairo_destroy(m);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    cairo_matrix_t at;
    cairo_matrix_init_translate(&at, -bx, -by);
    cairo_pattern_set_matrix(pattern, &at);
    cairo_mask(cr, pattern);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(mask);
}

int extentWidth(double width) {
    // Rounds up to whole pixels, but the small allowance keeps floating-point noise from adding
    // one: 24.0000001 gives 24, while 24.2 gives 25.
    return int(std::ceil(width - 1e-6));
}

const LOGFONT* selectedLogFont(Dc& dc) {
    // The result points into the font object, so it is not to be kept beyond that object's life;
    // it is null if the handle yields no font.
    FontObject* f = dc.state().font.as<FontObject>();
    return f ? &f->logFont() : nullptr;
}

RECT normalised(const RECT& rc) {
    // Reversed edges are swapped: {7, 5, 2, 3} becomes {2, 3, 7, 5}.
    return RECT{std::min(rc.left, rc.right), std::min(rc.top, rc.bottom),
                std::max(rc.left, rc.right), std::max(rc.top, rc.bottom)};
}

bool contains(const RECT& outer, const RECT& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
}

}  // namespace

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* metrics) {
    Dc* d = findDc(dc);
    FontInstance* font = d ? d->font() : nullptr;
    if (!font || !metrics)
        return FALSE;
    *metrics = font->metrics();
    // Underline and strike-out come from the requested font, as ExtTextOut draws them itself. The
    // character set is replaced only for OEM and symbol requests.
    if (const LOGFONT* lf = selectedLogFont(*d)) {
        metrics->tmUnderlined = lf->lfUnderline ? 1 : 0;
        metrics->tmStruckOut = lf->lfStrikeOut ? 1 : 0;
        if (lf->lfCharSet == OEM_CHARSET || lf->lfCharSet == SYMBOL_CHARSET)
            metrics->tmCharSet = lf->lfCharSet;
    }
    metrics->tmDigitizedAspectX = d->dpi();
    metrics->tmDigitizedAspectY = d->dpi();
    return TRUE;
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, SIZE* size) {
    Dc* d = findDc(dc);
    FontInstance* font = d ? d->font() : nullptr;
    // Null text is accepted with a count of 0, which gives width 0 and the full font height.
    if (!font || !size || count < 0 || (count > 0 && !text))
        return FALSE;
    Layout l = layOut(*d, *font, 0, 0, text, size_t(count), nullptr);
    *size = SIZE{extentWidth(l.width), font->metrics().tmHeight};
    return TRUE;
}

DWORD GetTextExtent(HDC dc, LPCSTR text, int count) {
    SIZE size;
    if (!GetTextExtentPoint(dc, text, count, &size))
        return 0;
    // Width goes in the low word and height in the high word, 16 bits each; 0 stands for failure.
    return DWORD(MAKELONG(size.cx, size.cy));
}

int GetTextFace(HDC dc, int count, LPSTR faceName) {
    Dc* d = findDc(dc);
    const LOGFONT* lf = d ? selectedLogFont(*d) : nullptr;
    if (!lf || count <= 0 || !faceName)
        return 0;
    // count includes the terminator: with 5, "Fixedsys" is cut to "Fixe" and 4 is returned.
    // strnlen stops at the field's size if the name has no terminator.
    size_t n = std::min(strnlen(lf->lfFaceName, LF_FACESIZE), size_t(count - 1));
    std::memcpy(faceName, lf->lfFaceName, n);
    faceName[n] = 0;
    return int(n);
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
    // A negative count becomes 0, since a plain conversion to unsigned would make it huge.
    return ExtTextOut(dc, x, y, 0, nullptr, text, count < 0 ? 0 : UINT(count), nullptr);
}

namespace {

// The laid-out glyphs in the text colour, run by run of the font that has them, with the
// underline and the strike-out the font asks for, cut to the area when clipped.
void drawGlyphs(Dc& d, FontInstance& font, const LOGFONT* lf, const Layout& l, const RECT& box,
                int y, const RECT* clip) {
    const TEXTMETRIC& tm = font.metrics();
    cairo_t* cr = d.cr();
    d.clip();
    if (clip) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, clip->left, clip->top, clip->right - clip->left,
                        clip->bottom - clip->top);
        cairo_clip(cr);
    }
    d.setSource(d.state().textColor);
    if (!l.mixed) {
        showGlyphs(d, font, 0, d.glyphs.data(), int(d.glyphs.size()));
    } else {
        size_t n = d.glyphs.size();
        for (size_t start = 0, end; start < n; start = end) {
            uint8_t slot = d.glyphFonts[start];
            for (end = start + 1; end < n && d.glyphFonts[end] == slot; ++end) {
            }
            showGlyphs(d, font, slot, d.glyphs.data() + start, int(end - start));
        }
    }
    if (lf && (lf->lfUnderline || lf->lfStrikeOut)) {
        int thick = std::max(1, tm.tmHeight / 16);
        cairo_new_path(cr);
        if (lf->lfUnderline)
            cairo_rectangle(cr, box.left, y + tm.tmAscent + 1, box.right - box.left, thick);
        if (lf->lfStrikeOut)
            cairo_rectangle(cr, box.left,
                            y + tm.tmAscent - (tm.tmAscent - tm.tmInternalLeading) / 3,
                            box.right - box.left, thick);
        cairo_fill(cr);
    }
    if (clip)
        cairo_restore(cr);
}

}  // namespace

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count,
                const int* dx) {
    Dc* d = findDc(dc);
    FontInstance* font = d ? d->font() : nullptr;
    if (!font || (count > 0 && !text))
        return FALSE;
    const TEXTMETRIC& tm = font->metrics();
    DcState& s = d->state();
    if (d->extension)
        d->extension->textDrawn();
    bool clipped = (options & ETO_CLIPPED) && rect;
    bool opaqueRect = (options & ETO_OPAQUE) && rect;
    RECT area = rect ? normalised(*rect) : RECT{0, 0, 0, 0};

    const LOGFONT* lf = selectedLogFont(*d);
    // Text on its own background, in the font's own spacing, comes from cached cells.
    if (font->fixedPitch() && !dx && count > 0 && !(lf && (lf->lfUnderline || lf->lfStrikeOut))) {
        RECT cells{};
        if (drawTextFromCells(*d, *font, x, y, text, count, s.textColor, s.bkColor,
                              s.bkMode == OPAQUE, opaqueRect ? &area : nullptr,
                              clipped ? &area : nullptr, &cells)) {
            // The cells have reported what they changed: they hold their glyphs whole.
            return TRUE;
        }
    }

    Layout l = layOut(*d, *font, x, y + tm.tmAscent, text, count, dx);
    RECT box{x, y, x + extentWidth(l.width), y + tm.tmHeight};

    if (opaqueRect)
        d->fillRect(area, s.bkColor);
    if (s.bkMode == OPAQUE && count > 0 && !(opaqueRect && contains(area, box))) {
        RECT cell = box;
        if (clipped && !IntersectRect(&cell, &box, &area))
            SetRectEmpty(&cell);
        d->fillRect(cell, s.bkColor);
    }
    if (!d->glyphs.empty())
        drawGlyphs(*d, *font, lf, l, box, y, clipped ? &area : nullptr);

    // Ink may reach past the cell box (overhangs, accents): report a margin around it.
    int margin = tm.tmHeight / 4 + 1;
    RECT ink{box.left - margin, box.top - 1, box.right + margin, box.bottom + 1};
    if (count > 0)
        d->damage(ink, clipped ? &area : nullptr);
    if (opaqueRect)
        d->damage(area);
    return TRUE;
}
