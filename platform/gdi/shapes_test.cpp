/*
 * Checks lines, fills, shapes, pixel access, clipping and DC state by drawing on an in-memory
 * image and reading the colours back. Each test builds its own TestSurface, which starts white,
 * and passes its dc to the GDI calls, so DC state does not carry over between tests. Expectations
 * read surface coordinates, through pixel() or as rows of text from picture(), while drawing calls
 * take logical ones, which differ once the surface has an origin. Pens and brushes that a test
 * creates leave the DC before they are deleted.
 */
#include "platform/gdi/test_surface.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The set pixels of a small area as rows of '#' and '.', for readable expectations.
std::string picture(const TestSurface& s, int x0, int y0, int w, int h, COLORREF ink) {
    // The area must lie inside the surface, because pixel() does not check its bounds. Only an
    // exact colour match counts as ink.
    std::string out;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) out += s.pixel(x, y) == ink ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(Lines, LineToStopsShortOfItsEndPoint) {
    struct Row {
        const char* name;
        POINT from, to;
        const char* expected;  // 6 x 4 pixels from (0, 0)
    } rows[] = {
        {"right", {0, 0}, {4, 0}, "####..\n......\n......\n......\n"},
        {"left", {4, 1}, {0, 1}, "......\n.####.\n......\n......\n"},
        {"down", {1, 0}, {1, 3}, ".#....\n.#....\n.#....\n......\n"},
        {"diagonal", {0, 0}, {3, 3}, "#.....\n.#....\n..#...\n......\n"},
        {"zero_length", {2, 2}, {2, 2}, "......\n......\n......\n......\n"},
    };
    for (const Row& r : rows) {
        // A new surface for each row puts the current position back at (0, 0), which MoveTo then
        // returns as the previous position.
        TestSurface s(6, 4);
        EXPECT_EQ(MoveTo(s.dc, r.from.x, r.from.y), DWORD(MAKELONG(0, 0)));
        ASSERT_TRUE(LineTo(s.dc, r.to.x, r.to.y));
        EXPECT_EQ(picture(s, 0, 0, 6, 4, kBlack), r.expected) << r.name;
        POINT now;
        // MoveToEx hands back the position it replaces, so this reads where LineTo left it: on the
        // end point, although that pixel was not painted.
        MoveToEx(s.dc, 0, 0, &now);
        EXPECT_EQ(now.x, r.to.x) << r.name;
        EXPECT_EQ(now.y, r.to.y) << r.name;
    }
}

TEST(Lines, SunkenFrameOfTheStatusLine) {
    // The status line's frame: shadow up the left and along the top, white back down.
    TestSurface s(40, 12);
    // A gray ground differs from both pens, so untouched pixels can be told from white ones.
    s.fill(RGB(192, 192, 192));
    int w = 40, h = 12;
    HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN old = SelectObject(s.dc, shadow);
    MoveTo(s.dc, 10, h - 3);
    // With h = 12 this runs from (10, 9) up to y = 4; the next line starts at (10, 3) and paints
    // the corner.
    LineTo(s.dc, 10, 3);
    LineTo(s.dc, w - 10, 3);
    SelectObject(s.dc, HPEN(WORD(GetStockObject(WHITE_PEN))));
    // The shadow line painted this start pixel, (10, 9), too, so the order of the two pens decides
    // its colour.
    MoveTo(s.dc, 10, h - 3);
    LineTo(s.dc, w - 10, h - 3);
    LineTo(s.dc, w - 10, 3);
    EXPECT_EQ(s.pixel(10, 3), RGB(128, 128, 128));
    EXPECT_EQ(s.pixel(10, 4), RGB(128, 128, 128));
    EXPECT_EQ(s.pixel(29, 3), RGB(128, 128, 128));
    EXPECT_EQ(s.pixel(30, 3), RGB(192, 192, 192)) << "end point excluded";
    EXPECT_EQ(s.pixel(10, 9), kWhite) << "the white line starts where the shadow stopped short";
    EXPECT_EQ(s.pixel(30, 9), kWhite);
    EXPECT_EQ(s.pixel(30, 4), kWhite);
    // Both the top shadow line and the right white line end at (30, 3), so neither paints it.
    EXPECT_EQ(s.pixel(30, 3), RGB(192, 192, 192));
    SelectObject(s.dc, old);
    EXPECT_TRUE(DeleteObject(shadow));
}

TEST(Lines, StyledAndWidePens) {
    TestSurface s(40, 20);
    HPEN dash = CreatePen(PS_DASH, 1, kBlack);
    HPEN old = SelectObject(s.dc, dash);
    SetBkMode(s.dc, TRANSPARENT);
    MoveTo(s.dc, 0, 0);
    LineTo(s.dc, 20, 0);
    // The dash is 6 pixels on and 2 off: 6 + 2 + 6 + 2 + 4 fills the 20 pixels.
    EXPECT_EQ(picture(s, 0, 0, 20, 1, kBlack), "######..######..####\n");
    HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
    SelectObject(s.dc, wide);
    MoveTo(s.dc, 5, 10);
    LineTo(s.dc, 30, 10);
    // A pen 5 wide centred on y = 10 covers rows 8 to 12.
    EXPECT_EQ(s.pixel(15, 8), kBlack);
    EXPECT_EQ(s.pixel(15, 12), kBlack);
    EXPECT_EQ(s.pixel(15, 14), kWhite);
    SelectObject(s.dc, old);
    DeleteObject(dash);
    DeleteObject(wide);
    // An unknown pen style gives a null handle rather than a default pen.
    EXPECT_FALSE(CreatePen(42, 1, kBlack));
}

TEST(Fills, FillRectAndPatBltEdgesArePixelExact) {
    TestSurface s(20, 20);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Right and bottom are exclusive: x 2 to 6 and y 3 to 4, so 5 by 2 pixels.
    RECT rc{2, 3, 7, 5};
    EXPECT_TRUE(FillRect(s.dc, &rc, red));
    HBRUSH old = SelectObject(s.dc, red);
    EXPECT_TRUE(PatBlt(s.dc, 10, 10, 3, 2, PATCOPY));
    // From 19 back by 2 covers x 17 and 18, and back by 1 covers y 18; the starting pixel itself
    // stays out.
    EXPECT_TRUE(PatBlt(s.dc, 19, 19, -2, -1, PATCOPY)) << "negative extents reach back";
    EXPECT_EQ(picture(s, 0, 0, 20, 20, RGB(255, 0, 0)),
              "....................\n"
              "....................\n"
              "....................\n"
              "..#####.............\n"
              "..#####.............\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "..........###.......\n"
              "..........###.......\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              "....................\n"
              ".................##.\n"
              "....................\n");
    // BLACKNESS ignores the selected brush, which is still red here.
    EXPECT_TRUE(PatBlt(s.dc, 0, 0, 2, 2, BLACKNESS));
    EXPECT_EQ(s.pixel(1, 1), kBlack);
    EXPECT_EQ(s.pixel(2, 2), kWhite);
    EXPECT_FALSE(PatBlt(s.dc, 0, 0, 2, 2, 0x00CC0020L)) << "SRCCOPY needs a source";
    SelectObject(s.dc, old);
    DeleteObject(red);
    // The variable still holds the old handle value, so the lookup of that value has to fail.
    EXPECT_FALSE(FillRect(s.dc, &rc, red)) << "a deleted brush";
}

TEST(Fills, InversionIsAnExclusiveOr) {
    TestSurface s(10, 10);
    RECT rc{0, 0, 4, 4};
    InvertRect(s.dc, &rc);
    EXPECT_EQ(s.pixel(3, 3), kBlack);
    EXPECT_EQ(s.pixel(4, 3), kWhite);
    InvertRect(s.dc, &rc);
    EXPECT_EQ(s.pixel(3, 3), kWhite) << "inverting twice restores";
    HBRUSH b = CreateSolidBrush(RGB(0x0F, 0xF0, 0x55));
    HBRUSH old = SelectObject(s.dc, b);
    PatBlt(s.dc, 0, 0, 2, 2, PATINVERT);
    // The ground is white, so each channel is 0xFF xor the brush: 0x0F gives 0xF0, 0xF0 gives 0x0F
    // and 0x55 gives 0xAA.
    EXPECT_EQ(s.pixel(0, 0), RGB(0xF0, 0x0F, 0xAA));
    // DSTINVERT complements the pixels without the brush, which turns them into the brush's own
    // colour.
    PatBlt(s.dc, 0, 0, 2, 2, DSTINVERT);
    EXPECT_EQ(s.pixel(1, 1), RGB(0x0F, 0xF0, 0x55));
    SelectObject(s.dc, old);
    DeleteObject(b);
}

TEST(Shapes, RectangleOutlineAndFillKeepWin16Geometry) {
    TestSurface s(8, 6);
    HBRUSH gray = CreateSolidBrush(RGB(128, 128, 128));
    HBRUSH old = SelectObject(s.dc, gray);
    // The box covers x 1 to 5 and y 1 to 4. The one-pixel outline lies inside it, leaving x 2 to 4
    // and y 2 to 3 for the brush.
    Rectangle(s.dc, 1, 1, 6, 5);
    EXPECT_EQ(picture(s, 0, 0, 8, 6, kBlack),
              "........\n.#####..\n.#...#..\n.#...#..\n.#####..\n........\n");
    EXPECT_EQ(picture(s, 0, 0, 8, 6, RGB(128, 128, 128)),
              "........\n........\n..###...\n..###...\n........\n........\n");
    s.fill(kWhite);
    // Without a pen the fill does not grow to the full box: it covers x 1 to 4 and y 1 to 3, one
    // column and one row less.
    SelectObject(s.dc, HPEN(WORD(GetStockObject(NULL_PEN))));
    Rectangle(s.dc, 1, 1, 6, 5);
    EXPECT_EQ(picture(s, 0, 0, 8, 6, RGB(128, 128, 128)),
              "........\n.####...\n.####...\n.####...\n........\n........\n");
    SelectObject(s.dc, old);
    DeleteObject(gray);
}

TEST(Shapes, EllipseAndPolygonStayInTheirBox) {
    TestSurface s(40, 40);
    HBRUSH black = HBRUSH(WORD(GetStockObject(BLACK_BRUSH)));
    SelectObject(s.dc, black);
    Ellipse(s.dc, 10, 10, 30, 20);
    EXPECT_EQ(s.pixel(20, 15), kBlack);
    EXPECT_EQ(s.pixel(10, 10), kWhite) << "corners stay outside";
    // Rows 9 and 20 are the first ones outside the box, as its bottom edge is exclusive.
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(s.pixel(x, 9), kWhite);
        EXPECT_EQ(s.pixel(x, 20), kWhite);
    }
    POINT tri[] = {{0, 30}, {10, 30}, {0, 39}};
    EXPECT_TRUE(Polygon(s.dc, tri, 3));
    EXPECT_EQ(s.pixel(2, 32), kBlack);
    // Inside the triangle's bounding box but beyond its slanted edge, which is near x = 1 at y =
    // 38.
    EXPECT_EQ(s.pixel(9, 38), kWhite);
    EXPECT_FALSE(Polygon(s.dc, tri, 1));
    SelectObject(s.dc, HBRUSH(WORD(GetStockObject(WHITE_BRUSH))));
}

TEST(Pixels, SetAndGetPixelRespectTheClip) {
    TestSurface s(10, 10, POINT{2, 2});
    EXPECT_EQ(SetPixel(s.dc, 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(s.pixel(3, 3), RGB(1, 2, 3)) << "logical (1,1) is at the origin offset";
    EXPECT_EQ(GetPixel(s.dc, 1, 1), RGB(1, 2, 3));
    // Logical (8, 8) is surface (10, 10), one past the last pixel.
    EXPECT_EQ(GetPixel(s.dc, 8, 8), CLR_INVALID) << "outside the surface";
    // The clip is in logical units too, so it leaves surface pixels 2 and 3 on each axis. Logical
    // (3, 3) falls outside, and surface (5, 5) must stay white.
    IntersectClipRect(s.dc, 0, 0, 2, 2);
    EXPECT_EQ(GetPixel(s.dc, 3, 3), CLR_INVALID);
    EXPECT_EQ(SetPixel(s.dc, 3, 3, kBlack), CLR_INVALID);
    EXPECT_EQ(s.pixel(5, 5), kWhite);
}

TEST(Clipping, SystemClipRegionBoundsAllDrawing) {
    // Two separate strips, as a window partly covered by a sibling would have.
    pixman_region32_t clip;
    pixman_region32_init_rect(&clip, 0, 0, 10, 20);
    pixman_region32_union_rect(&clip, &clip, 20, 0, 10, 20);
    TestSurface s(40, 20, POINT{0, 0}, &clip);
    pixman_region32_fini(&clip);  // the DC keeps its own copy
    RECT all{0, 0, 40, 20};
    // Drops anything reported so far, so that the list holds the damage of the next fill alone.
    s.damage.clear();
    FillRect(s.dc, &all, HBRUSH(WORD(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(picture(s, 0, 5, 40, 1, kBlack), "##########..........##########..........\n");
    // Damage comes as one bounding rectangle, 0 to 30, which also spans the gap between the
    // strips.
    ASSERT_EQ(s.damage.size(), 1u);
    EXPECT_EQ(s.damage[0].left, 0);
    EXPECT_EQ(s.damage[0].right, 30);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.right, 30);

    // A new system clip replaces the old; the application's clip still applies on top.
    pixman_region32_t next;
    pixman_region32_init_rect(&next, 30, 0, 10, 20);
    // The region is released right after this call, so the DC must not keep a pointer to it.
    platform::gdi::setSystemClip(s.dc, &next);
    pixman_region32_fini(&next);
    // fill() paints through its own cairo context, so the DC's clip does not limit it.
    s.fill(kWhite);
    ExcludeClipRect(s.dc, 35, 0, 40, 20);
    FillRect(s.dc, &all, HBRUSH(WORD(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(picture(s, 0, 5, 40, 1, kBlack), "..............................#####.....\n");
    // 30 to 40 without 35 to 40 leaves the single rectangle 30 to 35, hence a simple region.
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.right, 35);
}

TEST(Clipping, SaveAndRestoreTheState) {
    TestSurface s(20, 20);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    int level = SaveDC(s.dc);
    EXPECT_EQ(level, 1);
    SelectObject(s.dc, red);
    SetTextColor(s.dc, RGB(1, 1, 1));
    IntersectClipRect(s.dc, 0, 0, 5, 5);
    EXPECT_EQ(SaveDC(s.dc), 2);
    SetBkMode(s.dc, TRANSPARENT);
    // Minus one undoes the latest save only: the background mode goes back, while the text colour
    // set before that save stays.
    ASSERT_TRUE(RestoreDC(s.dc, -1));
    EXPECT_EQ(GetBkMode(s.dc), OPAQUE);
    EXPECT_EQ(GetTextColor(s.dc), RGB(1, 1, 1));
    // A positive number names a level, here the first, so pen, colour and clip all return to their
    // defaults.
    ASSERT_TRUE(RestoreDC(s.dc, level));
    EXPECT_EQ(GetTextColor(s.dc), kBlack);
    RECT box;
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box.right, 20);
    EXPECT_FALSE(RestoreDC(s.dc, 1)) << "nothing saved any more";
    MoveTo(s.dc, 0, 0);
    LineTo(s.dc, 3, 0);
    EXPECT_EQ(s.pixel(0, 0), kBlack) << "the default pen is back";
    // The restore took the pen out of the DC, so it is no longer selected when deleted.
    EXPECT_TRUE(DeleteObject(red));
}

TEST(DeviceContexts, CapsDefaultsAndLifetime) {
    TestSurface s(123, 45, POINT{0, 0}, nullptr, 120);
    EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(s.dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(s.dc, HORZRES), 123);
    EXPECT_EQ(GetDeviceCaps(s.dc, VERTRES), 45);
    EXPECT_EQ(GetDeviceCaps(s.dc, BITSPIXEL), 24);
    EXPECT_EQ(GetTextColor(s.dc), kBlack);
    EXPECT_EQ(GetBkColor(s.dc), kWhite);
    // The usual height for a ten point font: 1200 / -72 is -16.67, and integer division cuts it to
    // -16.
    EXPECT_EQ((GetDeviceCaps(s.dc, LOGPIXELSY) * 10) / -72, -16);
    EXPECT_FALSE(DeleteDC(s.dc)) << "window DCs end through ReleaseDC";

    HDC memory = CreateCompatibleDC(s.dc);
    ASSERT_TRUE(memory);
    // The memory DC takes its resolution from the DC it was made from.
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 120);
    EXPECT_NE(LOWORD(GetTextExtent(memory, "M", 1)), 0);
    EXPECT_TRUE(DeleteDC(memory));
    // From here the handle is stale, and calls given it must fail with false, zero or null.
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 0);
    EXPECT_FALSE(SelectObject(memory, GetStockObject(BLACK_PEN)));
    EXPECT_EQ(platform::gdi::cairoOf(memory), nullptr);
}

}  // namespace
