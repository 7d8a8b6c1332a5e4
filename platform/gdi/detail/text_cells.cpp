#include "platform/gdi/detail/text_cells.h"

// platform
#include "platform/gdi/internal/dc.h"
#include "platform/gdi/internal/utf8.h"

// std
#include <algorithm>
#include <array>
#include <cstring>
#include <list>
#include <memory>
#include <unordered_map>

namespace platform::gdi {

namespace {

bool g_enabled = true;

// One font in one pair of colours, for one pixel format and scale: its cells side by side in
// a strip, each px device pixels to the logical one.
class CellSet {
public:
    CellSet(const FontInstance& font, COLORREF text, COLORREF bk, cairo_format_t format, int px)
        : m_id(++s_lastId),
          m_fontSerial(font.serial()),
          m_text(text),
          m_bk(bk),
          m_format(format),
          m_px(px) {
        m_width = font.metrics().tmAveCharWidth;
        m_height = font.metrics().tmHeight;
    }
    ~CellSet() {
        if (m_strip)
            cairo_surface_destroy(m_strip);
    }
    CellSet(const CellSet&) = delete;
    CellSet& operator=(const CellSet&) = delete;

    bool matches(const FontInstance& font, COLORREF text, COLORREF bk, cairo_format_t f,
                 int px) const {
        return m_fontSerial == font.serial() && m_text == text && m_bk == bk && m_format == f &&
               m_px == px;
    }
    // Logical.
    int width() const { return m_width; }
    int height() const { return m_height; }
    size_t cells() const { return m_count; }
    // Never the same for two sets, even where one's memory is another's later.
    uint64_t id() const { return m_id; }

    // The pixels of a code point's cell (rows strideWords() apart), null when its glyph does
    // not stay inside the cell or comes from another face. font is the set's own (matches).
    const uint32_t* cell(FontInstance& font, char32_t cp) {
        int slot = -1;
        if (cp < 128) {
            slot = m_ascii[cp];
            if (slot == kUnknown)
                slot = m_ascii[cp] = render(font, cp);
        } else {
            auto it = m_other.find(cp);
            if (it == m_other.end()) {
                if (m_other.size() >= kMaxOther)
                    return nullptr;
                it = m_other.emplace(cp, render(font, cp)).first;
            }
            slot = it->second;
        }
        if (slot < 0)
            return nullptr;
        return reinterpret_cast<const uint32_t*>(m_data) + size_t(slot) * size_t(m_width * m_px);
    }
    int strideWords() const { return m_stride / 4; }

private:
    static constexpr int kUnknown = -2;
    static constexpr int kSpills = -1;
    static constexpr size_t kMaxOther = 512;
    static constexpr int kMaxCells = 128 + int(kMaxOther);

    int render(FontInstance& font, char32_t cp) {
        const FontInstance::Glyph& g = font.glyph(cp);
        if (g.font != 0)
            return kSpills;
        const TEXTMETRIC& tm = font.metrics();
        cairo_glyph_t glyph{g.index, 0, double(tm.tmAscent)};
        cairo_text_extents_t ink;
        cairo_scaled_font_glyph_extents(font.scaled(), &glyph, 1, &ink);
        // Ink is measured from the origin; it must not reach outside the cell.
        if (ink.width > 0 && ink.height > 0 &&
            (ink.x_bearing < 0 || ink.x_bearing + ink.width > m_width ||
             tm.tmAscent + ink.y_bearing < 0 ||
             tm.tmAscent + ink.y_bearing + ink.height > m_height))
            return kSpills;
        if (!m_strip) {
            m_strip =
                cairo_image_surface_create(m_format, m_width * m_px * kMaxCells, m_height * m_px);
            if (cairo_surface_status(m_strip) != CAIRO_STATUS_SUCCESS)
                return kSpills;
            m_stride = cairo_image_surface_get_stride(m_strip);
        }
        const int slot = int(m_count++);
        if (m_px != 1 && !font.scalable())
            return renderScaled(font, glyph, slot);
        cairo_t* cr = cairo_create(m_strip);
        // At device resolution: the glyph is drawn as it would be on the scaled target.
        if (m_px != 1)
            cairo_scale(cr, m_px, m_px);
        cairo_rectangle(cr, slot * m_width, 0, m_width, m_height);
        cairo_clip(cr);
        cairo_set_source_rgb(cr, GetRValue(m_bk) / 255.0, GetGValue(m_bk) / 255.0,
                             GetBValue(m_bk) / 255.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, GetRValue(m_text) / 255.0, GetGValue(m_text) / 255.0,
                             GetBValue(m_text) / 255.0);
        cairo_set_scaled_font(cr, font.scaled());
        glyph.x = slot * m_width;
        cairo_show_glyphs(cr, &glyph, 1);
        cairo_destroy(cr);
        cairo_surface_flush(m_strip);
        m_data = cairo_image_surface_get_data(m_strip);
        return slot;
    }

    // A bitmap face's cell on a scaled target: drawn at its own size, each pixel then
    // repeated px times each way, as drawing it on the scaled target does.
    int renderScaled(FontInstance& font, cairo_glyph_t glyph, int slot) {
        cairo_surface_t* one = cairo_image_surface_create(m_format, m_width, m_height);
        cairo_t* cr = cairo_create(one);
        cairo_set_source_rgb(cr, GetRValue(m_bk) / 255.0, GetGValue(m_bk) / 255.0,
                             GetBValue(m_bk) / 255.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, GetRValue(m_text) / 255.0, GetGValue(m_text) / 255.0,
                             GetBValue(m_text) / 255.0);
        cairo_set_scaled_font(cr, font.scaled());
        glyph.x = 0;
        cairo_show_glyphs(cr, &glyph, 1);
        cairo_destroy(cr);
        cairo_surface_flush(one);
        const unsigned char* in = cairo_image_surface_get_data(one);
        const int inStride = cairo_image_surface_get_stride(one);
        cairo_surface_flush(m_strip);
        unsigned char* out = cairo_image_surface_get_data(m_strip);
        for (int y = 0; y < m_height * m_px; ++y) {
            const auto* src = reinterpret_cast<const uint32_t*>(in + (y / m_px) * inStride);
            auto* dst = reinterpret_cast<uint32_t*>(out + y * m_stride) + slot * m_width * m_px;
            for (int x = 0; x < m_width * m_px; ++x) dst[x] = src[x / m_px];
        }
        cairo_surface_mark_dirty(m_strip);
        cairo_surface_destroy(one);
        m_data = cairo_image_surface_get_data(m_strip);
        return slot;
    }

    static inline uint64_t s_lastId = 0;
    uint64_t m_id;
    uint64_t m_fontSerial;  // instances are never reused under the same serial
    COLORREF m_text;
    COLORREF m_bk;
    cairo_format_t m_format;
    int m_px;
    int m_width = 0;
    int m_height = 0;
    cairo_surface_t* m_strip = nullptr;
    unsigned char* m_data = nullptr;
    int m_stride = 0;
    size_t m_count = 0;
    std::array<int, 128> m_ascii = [] {
        std::array<int, 128> a;
        a.fill(kUnknown);
        return a;
    }();
    std::unordered_map<char32_t, int> m_other;
};

// The sets in use, most recent first. A view uses a handful of colour pairs; the bound keeps
// a program that cycles through colours from growing without end.
constexpr size_t kMaxSets = 32;
std::list<std::unique_ptr<CellSet>>& sets() {
    static std::list<std::unique_ptr<CellSet>> list;
    return list;
}

CellSet& setFor(const FontInstance& font, COLORREF text, COLORREF bk, cairo_format_t format,
                int px) {
    auto& list = sets();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->matches(font, text, bk, format, px)) {
            if (it != list.begin())
                list.splice(list.begin(), list, it);
            return *list.front();
        }
    }
    list.push_front(std::make_unique<CellSet>(font, text, bk, format, px));
    if (list.size() > kMaxSets)
        list.pop_back();
    return *list.front();
}

// What the cells drew on each tracked surface, text by text: the box (surface pixels), the set
// and each position's cell. Anything else that changes the surface there drops the text.
struct DrawnText {
    RECT box;
    uint64_t set;
    std::vector<const uint32_t*> cells;
};
constexpr size_t kMaxDrawnTexts = 4096;
std::unordered_map<cairo_surface_t*, std::vector<DrawnText>>& drawnTexts() {
    static std::unordered_map<cairo_surface_t*, std::vector<DrawnText>> map;
    return map;
}
const cairo_user_data_key_t kTrackedKey{};
bool g_reportingCells = false;  // the cells' own damage changes nothing they know

bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

void forget(std::vector<DrawnText>& texts, const RECT& rc) {
    std::erase_if(texts, [&](const DrawnText& t) { return overlaps(t.box, rc); });
}

// Damage for the cells in [from, to) of a text, widened to whole groups of eight so that the
// lines of a page, each with a few changed cells in the same columns, give one rectangle.
RECT changedSpan(const RECT& box, int cw, size_t from, size_t to, size_t count) {
    constexpr size_t kGroup = 8;
    from = from / kGroup * kGroup;
    to = std::min(count, (to + kGroup - 1) / kGroup * kGroup);
    return RECT{box.left + int(from) * cw, box.top, box.left + int(to) * cw, box.bottom};
}

// Rows of one cell; strides in pixels. A width known at compile time makes each row a few
// vector moves instead of a loop.
template <int W>
void copyRows(uint32_t* out, size_t outStride, const uint32_t* in, size_t inStride, int rows) {
    for (int r = 0; r < rows; ++r, out += outStride, in += inStride) std::memcpy(out, in, W * 4);
}

void copyRows(uint32_t* out, size_t outStride, const uint32_t* in, size_t inStride, int rows,
              int width) {
    switch (width) {
        case 6:
            return copyRows<6>(out, outStride, in, inStride, rows);
        case 7:
            return copyRows<7>(out, outStride, in, inStride, rows);
        case 8:
            return copyRows<8>(out, outStride, in, inStride, rows);
        case 9:
            return copyRows<9>(out, outStride, in, inStride, rows);
        case 10:
            return copyRows<10>(out, outStride, in, inStride, rows);
        case 11:
            return copyRows<11>(out, outStride, in, inStride, rows);
        case 12:
            return copyRows<12>(out, outStride, in, inStride, rows);
        case 16:
            return copyRows<16>(out, outStride, in, inStride, rows);
        default:
            for (int r = 0; r < rows; ++r, out += outStride, in += inStride)
                std::memcpy(out, in, size_t(width) * 4);
    }
}

}  // namespace

void setTextCellsEnabled(bool enabled) {
    g_enabled = enabled;
    if (!enabled) {
        sets().clear();
        for (auto& [surface, texts] : drawnTexts()) texts.clear();
    }
}

void trackChanges(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_user_data(surface, &kTrackedKey))
        return;
    drawnTexts()[surface];
    cairo_surface_set_user_data(surface, &kTrackedKey, surface, [](void* s) {
        drawnTexts().erase(static_cast<cairo_surface_t*>(s));
    });
}

void surfaceChanged(cairo_surface_t* surface, const RECT& rc) {
    if (g_reportingCells)
        return;
    auto it = drawnTexts().find(surface);
    if (it != drawnTexts().end())
        forget(it->second, rc);
}

size_t textCellsHeld() {
    size_t n = 0;
    for (const auto& s : sets()) n += s->cells();
    return n;
}

namespace {

// The cells of every character of the text, in cells[0..*n); false when one has none.
bool cellsOfText(CellSet& set, FontInstance& font, const char* text, size_t count,
                 const uint32_t** cells, size_t* n) {
    *n = 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < count;) {
        char32_t cp = bytes[i] < 0x80 ? char32_t(bytes[i++]) : decodeUtf8(bytes, count, i);
        const uint32_t* c = set.cell(font, cp);
        if (!c)
            return false;
        cells[(*n)++] = c;
    }
    return true;
}

// The cells cover the background under them: only the rest of the opaque rectangle is
// filled, so no pixel is written twice.
void fillAroundCells(Dc& dc, const RECT& opaqueRect, const RECT& drawn, COLORREF bkColor) {
    Region rest(opaqueRect);
    rest.subtractRect(drawn);
    int parts = 0;
    const pixman_box32_t* p = pixman_region32_rectangles(rest.get(), &parts);
    for (int i = 0; i < parts; ++i) {
        const RECT part{p[i].x1, p[i].y1, p[i].x2, p[i].y2};
        dc.fillRect(part, bkColor);
        dc.damage(part);
    }
}

// Where the surface's pixels are, in 32-bit words, and how the cells lie on it.
struct CellTarget {
    cairo_surface_t* surface;
    uint32_t* data;
    size_t stride;      // words a surface row
    size_t cellStride;  // words a cell row
    int px;             // device pixels a logical one
    int cw, ch;         // the cell, logical
};

// A text drawn whole where the same set drew one of the same box: only the positions whose
// cell is another are written and reported.
void redrawChangedCells(Dc& dc, const CellTarget& t, DrawnText& before, const RECT& onSurface,
                        const uint32_t* const* cells, size_t n) {
    size_t first = n, last = 0;
    for (size_t i = 0; i < n; ++i) {
        if (before.cells[i] == cells[i])
            continue;
        uint32_t* out = t.data + size_t(onSurface.top * t.px) * t.stride +
                        size_t((onSurface.left + int(i) * t.cw) * t.px);
        copyRows(out, t.stride, cells[i], t.cellStride, t.ch * t.px, t.cw * t.px);
        before.cells[i] = cells[i];
        first = std::min(first, i);
        last = i + 1;
    }
    if (first < last) {
        const RECT span = changedSpan(onSurface, t.cw, first, last, n);
        cairo_surface_mark_dirty_rectangle(t.surface, span.left * t.px, span.top * t.px,
                                           (span.right - span.left) * t.px,
                                           (span.bottom - span.top) * t.px);
        g_reportingCells = true;
        dc.damageSurface(span);
        g_reportingCells = false;
    }
}

// Every cell, cut to each box of the area; the rows of a cell are short copies.
void copyCellsInto(const CellTarget& t, const Region& area, const RECT& onSurface,
                   const uint32_t* const* cells) {
    int boxes = 0;
    const pixman_box32_t* b = pixman_region32_rectangles(area.get(), &boxes);
    for (int k = 0; k < boxes; ++k) {
        const int x1 = b[k].x1, x2 = b[k].x2, y1 = b[k].y1, y2 = b[k].y2;
        for (int index = (x1 - onSurface.left) / t.cw; index * t.cw + onSurface.left < x2;
             ++index) {
            const int cellLeft = onSurface.left + index * t.cw;
            const int from = std::max(x1, cellLeft), to = std::min(x2, cellLeft + t.cw);
            const uint32_t* in = cells[index] + size_t((y1 - onSurface.top) * t.px) * t.cellStride +
                                 size_t((from - cellLeft) * t.px);
            uint32_t* out = t.data + size_t(y1 * t.px) * t.stride + size_t(from * t.px);
            copyRows(out, t.stride, in, t.cellStride, (y2 - y1) * t.px, (to - from) * t.px);
        }
        cairo_surface_mark_dirty_rectangle(t.surface, x1 * t.px, y1 * t.px, (x2 - x1) * t.px,
                                           (y2 - y1) * t.px);
    }
}

}  // namespace

bool drawTextFromCells(Dc& dc, FontInstance& font, int x, int y, const char* text, size_t count,
                       COLORREF textColor, COLORREF bkColor, bool opaqueMode,
                       const RECT* opaqueRect, const RECT* within, RECT* boxOut) {
    if (!g_enabled || !dc.isImage() || !font.fixedPitch() || count == 0)
        return false;
    cairo_surface_t* target = dc.surface();
    const cairo_format_t format = cairo_image_surface_get_format(target);
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return false;
    const int px = dc.pixelScale();
    CellSet& set = setFor(font, textColor, bkColor, format, px);
    const int cw = set.width(), ch = set.height();
    if (cw <= 0 || ch <= 0)
        return false;

    // Every cell first: a string with one glyph that spills over is cairo's whole.
    const uint32_t* cellsOf[256];
    const uint32_t** cells = cellsOf;
    std::unique_ptr<const uint32_t*[]> heap;
    if (count > 256) {
        heap.reset(new const uint32_t*[count]);
        cells = heap.get();
    }
    size_t n = 0;
    if (!cellsOfText(set, font, text, count, cells, &n))
        return false;

    RECT box{x, y, x + int(n) * cw, y + ch};
    if (!opaqueMode && !(opaqueRect && opaqueRect->left <= box.left && opaqueRect->top <= box.top &&
                         opaqueRect->right >= box.right && opaqueRect->bottom >= box.bottom))
        return false;
    *boxOut = box;
    RECT drawn = box;  // logical: where the cells go
    if (within)
        IntersectRect(&drawn, &drawn, within);
    if (opaqueRect)
        fillAroundCells(dc, *opaqueRect, drawn, bkColor);
    Region area(dc.toSurface(box));
    if (within) {
        RECT w = dc.toSurface(*within);
        area.intersectRect(w);
    }
    area.intersect(dc.clip());
    if (area.empty())
        return true;

    cairo_surface_flush(target);
    const CellTarget t{target,
                       reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(target)),
                       size_t(cairo_image_surface_get_stride(target)) / 4,
                       size_t(set.strideWords()),
                       px,
                       cw,
                       ch};
    const RECT onSurface = dc.toSurface(box);

    // On a tracked surface, a text drawn whole where the same set drew one of the same box
    // writes only the positions whose cell is another.
    auto tracked = drawnTexts().find(target);
    std::vector<DrawnText>* texts = tracked != drawnTexts().end() ? &tracked->second : nullptr;
    const pixman_box32_t* extents = pixman_region32_extents(area.get());
    const RECT drawnBox{extents->x1, extents->y1, extents->x2, extents->y2};
    const bool whole = pixman_region32_n_rects(area.get()) == 1 && EqualRect(&onSurface, &drawnBox);
    if (texts && whole)
        for (DrawnText& before : *texts)
            if (EqualRect(&before.box, &onSurface) && before.set == set.id() &&
                before.cells.size() == n) {
                redrawChangedCells(dc, t, before, onSurface, cells, n);
                return true;
            }

    copyCellsInto(t, area, onSurface, cells);
    // Reported as it always was; on a tracked surface the report drops what lay beneath, and a
    // whole text is remembered afresh.
    dc.damage(box, within);
    if (texts && whole) {
        if (texts->size() >= kMaxDrawnTexts)
            texts->clear();
        texts->push_back(
            DrawnText{onSurface, set.id(), std::vector<const uint32_t*>(cells, cells + n)});
    }
    return true;
}

}  // namespace platform::gdi
