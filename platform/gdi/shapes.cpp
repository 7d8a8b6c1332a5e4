// Lines, fills and shapes. Geometry is Win16's: right and bottom edges are exclusive, a line
// stops short of its end point, and one-pixel pens set exactly the pixels the line steps on.

#include "platform/gdi/gdi.h"

// platform
#include "platform/gdi/internal/dc.h"

// std
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace platform::gdi;

namespace {

RECT ordered(int left, int top, int right, int bottom) {
    return RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                std::max(top, bottom)};
}

// On/off runs of the styled one-pixel pens, starting with "on".
std::vector<int> stylePattern(int style) {
    // Each pattern has an even number of runs, so after wrapping to index 0 the even indexes are
    // still "on", as the run % 2 test in rasterLine needs. An empty pattern means an unbroken
    // line.
    switch (style) {
        case PS_DASH:
            return {6, 2};
        case PS_DOT:
            return {1, 1};
        case PS_DASHDOT:
            return {6, 2, 1, 2};
        case PS_DASHDOTDOT:
            return {6, 2, 1, 2, 1, 2};
        default:
            return {};
    }
}

// The pixels from (x0, y0) towards (x1, y1), the end point excluded, as runs of pixel rects
// for the pen's "on" and "off" parts.
void rasterLine(int x0, int y0, int x1, int y1, const std::vector<int>& pattern,
                std::vector<RECT>& on, std::vector<RECT>& off) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Each step moves one pixel along the longer axis, so this count stops just before the end
    // point. A line of no length sets no pixels.
    int steps = std::max(dx, dy);
    // Bresenham's error term. From (0, 0) to (3, 1), dx is 3, dy is 1 and err starts at 2; the
    // pixels are (0, 0), (1, 0) and (2, 1), which end up as two rects because the first two merge.
    int err = dx - dy;
    int x = x0, y = y0;
    size_t run = 0;
    int left = pattern.empty() ? 0 : pattern[0];
    for (int i = 0; i < steps; ++i) {
        bool isOn = pattern.empty() || run % 2 == 0;
        std::vector<RECT>& out = isOn ? on : off;
        // Merge with the previous pixel when it continues a horizontal or vertical run.
        if (!out.empty() && out.back().top == y && out.back().bottom == y + 1 &&
            (out.back().right == x || out.back().left == x + 1)) {
            out.back().left = std::min(out.back().left, x);
            out.back().right = std::max(out.back().right, x + 1);
        } else if (!out.empty() && out.back().left == x && out.back().right == x + 1 &&
                   (out.back().bottom == y || out.back().top == y + 1)) {
            out.back().top = std::min(out.back().top, y);
            out.back().bottom = std::max(out.back().bottom, y + 1);
        } else {
            out.push_back(RECT{x, y, x + 1, y + 1});
        }
        // Counts pixels, not distance. With {6, 2}, pixels 0 to 5 are on, 6 and 7 off, and 8
        // starts the next dash. The count begins anew with each line.
        if (!pattern.empty() && --left == 0) {
            run = (run + 1) % pattern.size();
            left = pattern[run];
        }
        // Taken once, before err changes: both tests must see the same error, and when both pass
        // the step is diagonal.
        int e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

void fillRects(Dc& d, const std::vector<RECT>& rects, COLORREF color) {
    if (rects.empty())
        return;
    // The returned region is dropped; the call is made for its effect before the drawing starts.
    d.clip();
    cairo_t* cr = d.cr();
    d.setSource(color);
    cairo_new_path(cr);
    for (const RECT& r : rects)
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

// A PS_NULL pen counts as no pen, so callers need only a null test to skip the outline.
PenObject* pen(Dc& d) {
    PenObject* p = d.state().pen.as<PenObject>();
    return p && p->style != PS_NULL ? p : nullptr;
}

// Likewise, a hollow brush counts as none, and the interior keeps what was there.
BrushObject* brush(Dc& d) {
    BrushObject* b = d.state().brush.as<BrushObject>();
    return b && !b->hollow ? b : nullptr;
}

// A one-pixel line with the current pen, styled gaps in the background colour when OPAQUE.
void thinLine(Dc& d, const PenObject& p, int x0, int y0, int x1, int y1) {
    std::vector<RECT> on, off;
    rasterLine(x0, y0, x1, y1, stylePattern(p.style), on, off);
    fillRects(d, on, p.color);
    if (d.state().bkMode == OPAQUE)
        fillRects(d, off, d.state().bkColor);
}

void strokeWith(Dc& d, const PenObject& p) {
    cairo_t* cr = d.cr();
    d.setSource(p.color);
    cairo_set_line_width(cr, p.width);
    cairo_stroke(cr);
}

// Fills and outlines the current path with the brush and pen.
void paintPath(Dc& d, cairo_fill_rule_t rule) {
    cairo_t* cr = d.cr();
    cairo_set_fill_rule(cr, rule);
    // The fill comes first so that the outline lies on top of its edge.
    if (BrushObject* b = brush(d)) {
        d.setSource(b->color);
        // A plain cairo_fill clears the path and would leave the pen nothing to stroke, so the
        // path is preserved when there is a pen.
        if (pen(d))
            cairo_fill_preserve(cr);
        else
            cairo_fill(cr);
    }
    if (PenObject* p = pen(d))
        strokeWith(d, *p);
    // With neither brush nor pen nothing has consumed the path, and it would join the next shape
    // drawn.
    cairo_new_path(cr);
}

// How far a stroke may reach beyond its path, rounded up for damage boxes: a pen 5 wide reaches
// 2.5 and gives 3. Without a pen it is 0.
int halfPen(Dc& d) {
    PenObject* p = pen(d);
    return p ? p->width / 2 + 1 : 0;
}

}  // namespace

DWORD MoveTo(HDC dc, int x, int y) {
    POINT previous;
    if (!MoveToEx(dc, x, y, &previous))
        return 0;
    // x goes in the low word and y in the high word, 16 bits each. A previous position of (0, 0)
    // gives the same 0 as a bad DC; MoveToEx tells them apart.
    return DWORD(MAKELONG(previous.x, previous.y));
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    Dc* d = findDc(dc);
    if (!d)
        return FALSE;
    if (previous)
        *previous = d->state().position;
    d->state().position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    Dc* d = findDc(dc);
    if (!d)
        return FALSE;
    POINT from = d->state().position;
    // The position moves even when the pen is null, so the next LineTo still starts from here.
    d->state().position = POINT{x, y};
    PenObject* p = pen(*d);
    if (!p)
        return TRUE;
    if (p->width <= 1) {
        thinLine(*d, *p, from.x, from.y, x, y);
        d->damage(ordered(from.x, from.y, x + 1, y + 1));
    } else {
        d->clip();
        cairo_t* cr = d->cr();
        cairo_new_path(cr);
        // Cairo centres a stroke on its path, and the half pixel puts that path through pixel
        // centres.
        cairo_move_to(cr, from.x + 0.5, from.y + 0.5);
        cairo_line_to(cr, x + 0.5, y + 0.5);
        strokeWith(*d, *p);
        int h = halfPen(*d);
        RECT box = ordered(from.x, from.y, x, y);
        InflateRect(&box, h, h);
        d->damage(box);
    }
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    Dc* d = findDc(dc);
    if (!d)
        return FALSE;
    // Negative sizes extend left or up: x = 10 with width -4 covers 6 to 10.
    RECT rc = ordered(x, y, x + width, y + height);
    switch (rop) {
        case PATCOPY:
            if (BrushObject* b = brush(*d))
                d->fillRect(rc, b->color);
            break;
        case PATINVERT:
            if (BrushObject* b = brush(*d))
                d->xorRect(rc, b->color);
            break;
        case DSTINVERT:
            // XOR with white flips every colour bit, so doing it twice restores the picture.
            // InvertRect works the same way.
            d->xorRect(rc, RGB(255, 255, 255));
            break;
        case BLACKNESS:
            d->fillRect(rc, RGB(0, 0, 0));
            break;
        case WHITENESS:
            d->fillRect(rc, RGB(255, 255, 255));
            break;
        default:
            // Other raster operations fail here, before any damage is reported.
            return FALSE;
    }
    d->damage(rc);
    return TRUE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH hbrush) {
    Dc* d = findDc(dc);
    BrushObject* b = findObject<BrushObject>(WORD(hbrush));
    if (!d || !rect || !b)
        return 0;
    // A hollow brush paints nothing and reports no damage, but the call still succeeds.
    if (!b->hollow) {
        d->fillRect(*rect, b->color);
        d->damage(*rect);
    }
    return 1;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH hbrush) {
    Dc* d = findDc(dc);
    BrushObject* b = findObject<BrushObject>(WORD(hbrush));
    if (!d || !rect || !b)
        return 0;
    const RECT& r = *rect;
    // An empty or reversed rectangle is not reordered as PatBlt would do; nothing is drawn and the
    // call succeeds.
    if (r.left >= r.right || r.top >= r.bottom)
        return 1;
    if (!b->hollow) {
        fillRects(
            *d,
            {RECT{r.left, r.top, r.right, r.top + 1}, RECT{r.left, r.bottom - 1, r.right, r.bottom},
             RECT{r.left, r.top, r.left + 1, r.bottom},
             RECT{r.right - 1, r.top, r.right, r.bottom}},
            b->color);
        d->damage(r);
    }
    return 1;
}

void InvertRect(HDC dc, const RECT* rect) {
    Dc* d = findDc(dc);
    if (!d || !rect)
        return;
    d->xorRect(*rect, RGB(255, 255, 255));
    d->damage(*rect);
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = findDc(dc);
    if (!d)
        return FALSE;
    RECT r = ordered(left, top, right, bottom);
    // Below two pixels either way, opposite edges would fall on the same pixels, so nothing is
    // drawn and the call succeeds.
    if (r.right - r.left < 2 || r.bottom - r.top < 2)
        return TRUE;
    PenObject* p = pen(*d);
    if (BrushObject* b = brush(*d)) {
        // Without a pen the fill stops a pixel short on the right and bottom, as in Win16.
        RECT inside = p ? RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}
                        : RECT{r.left, r.top, r.right - 1, r.bottom - 1};
        d->fillRect(inside, b->color);
    }
    if (p && p->width <= 1) {
        // The last pixels inside the exclusive edges: (0, 0, 10, 8) gives rr = 9 and bb = 7.
        int l = r.left, t = r.top, rr = r.right - 1, bb = r.bottom - 1;
        if (p->style == PS_SOLID || p->style == PS_INSIDEFRAME) {
            // Top and bottom take the corners, and the sides run only between them, so no pixel is
            // covered twice.
            fillRects(*d,
                      {RECT{l, t, rr + 1, t + 1}, RECT{l, bb, rr + 1, bb + 1},
                       RECT{l, t + 1, l + 1, bb}, RECT{rr, t + 1, rr + 1, bb}},
                      p->color);
        } else {
            // The four lines run round the frame. Each leaves out its end point, which the next
            // one starts on, so each corner is drawn once.
            thinLine(*d, *p, l, t, rr, t);
            thinLine(*d, *p, rr, t, rr, bb);
            thinLine(*d, *p, rr, bb, l, bb);
            thinLine(*d, *p, l, bb, l, t);
        }
    } else if (p) {
        d->clip();
        cairo_t* cr = d->cr();
        cairo_new_path(cr);
        // The path runs through the centres of the border pixels, hence one less than the size:
        // for (0, 0, 10, 8) it spans 0.5 to 9.5 across and 0.5 to 7.5 down.
        cairo_rectangle(cr, r.left + 0.5, r.top + 0.5, r.right - r.left - 1, r.bottom - r.top - 1);
        // Mitred joins give square corners. The join stays set on the context, so it goes back to
        // round afterwards for later strokes.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        strokeWith(*d, *p);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    }
    RECT box = r;
    if (p && p->width > 1)
        InflateRect(&box, halfPen(*d), halfPen(*d));
    d->damage(box);
    return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    Dc* d = findDc(dc);
    if (!d)
        return FALSE;
    RECT r = ordered(left, top, right, bottom);
    // Radii measured between the centres of the outermost pixels: left 0 and right 11 give rx = 5
    // and a centre at 5.5, so the curve spans 0.5 to 10.5. A size of one pixel or less gives no
    // radius and draws nothing.
    double rx = (r.right - r.left - 1) / 2.0, ry = (r.bottom - r.top - 1) / 2.0;
    if (rx <= 0 || ry <= 0)
        return TRUE;
    d->clip();
    cairo_t* cr = d->cr();
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, r.left + 0.5 + rx, r.top + 0.5 + ry);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The scale is undone before painting. The path keeps its elliptical shape, while the pen
    // width would otherwise be stretched by rx and ry.
    cairo_restore(cr);
    paintPath(*d, CAIRO_FILL_RULE_WINDING);
    RECT box = r;
    InflateRect(&box, halfPen(*d), halfPen(*d));
    d->damage(box);
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
    Dc* d = findDc(dc);
    if (!d || !points || count < 2)
        return FALSE;
    d->clip();
    cairo_t* cr = d->cr();
    cairo_new_path(cr);
    // Starts as the first point's own pixel; right and bottom stay one past the furthest point
    // because they are exclusive.
    RECT box{points[0].x, points[0].y, points[0].x + 1, points[0].y + 1};
    for (int i = 0; i < count; ++i) {
        // With no current point, cairo_line_to acts as a move, so the first vertex needs no
        // special case.
        cairo_line_to(cr, points[i].x + 0.5, points[i].y + 0.5);
        box.left = std::min(box.left, points[i].x);
        box.top = std::min(box.top, points[i].y);
        box.right = std::max(box.right, points[i].x + 1);
        box.bottom = std::max(box.bottom, points[i].y + 1);
    }
    cairo_close_path(cr);
    // Even-odd leaves areas enclosed twice unfilled, such as the middle of a five-pointed star
    // drawn in one stroke.
    paintPath(*d, CAIRO_FILL_RULE_EVEN_ODD);
    InflateRect(&box, halfPen(*d), halfPen(*d));
    d->damage(box);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    Dc* d = findDc(dc);
    if (!d)
        return CLR_INVALID;
    // The clip is in surface coordinates, so the origin is added for this test only; fillRect and
    // damage below take the DC's own coordinates.
    POINT p{x + d->origin().x, y + d->origin().y};
    if (!pixman_region32_contains_point(d->clip().get(), p.x, p.y, nullptr))
        return CLR_INVALID;
    // Only the three colour bytes are kept, so a successful result can't be mistaken for
    // CLR_INVALID.
    color &= 0xFFFFFF;
    RECT rc{x, y, x + 1, y + 1};
    d->fillRect(rc, color);
    d->damage(rc);
    return color;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    Dc* d = findDc(dc);
    // Other kinds of surface have no pixel memory to read.
    if (!d || !d->isImage())
        return CLR_INVALID;
    POINT p{x + d->origin().x, y + d->origin().y};
    if (!pixman_region32_contains_point(d->clip().get(), p.x, p.y, nullptr))
        return CLR_INVALID;
    cairo_surface_t* s = d->surface();
    // The logical pixel's top-left device pixel on a scaled store.
    const int scale = d->pixelScale();
    p = POINT{p.x * scale, p.y * scale};
    // The data is read through a raw pointer below, so the point is checked against the real
    // surface size and not just the clip.
    if (p.x < 0 || p.y < 0 || p.x >= cairo_image_surface_get_width(s) ||
        p.y >= cairo_image_surface_get_height(s))
        return CLR_INVALID;
    // Cairo may still hold drawing back; flushing completes it before the memory is read directly.
    cairo_surface_flush(s);
    // The stride is in bytes and may include padding, so the row is found on a byte pointer and
    // only then indexed as 32-bit pixels.
    const unsigned char* row =
        cairo_image_surface_get_data(s) + size_t(p.y) * size_t(cairo_image_surface_get_stride(s));
    uint32_t px = reinterpret_cast<const uint32_t*>(row)[p.x];
    // Cairo keeps red in bits 16 to 23, a COLORREF in the lowest byte: pixel 0x112233 is returned
    // as 0x332211.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}
