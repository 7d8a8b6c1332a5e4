/*
 * Draws text through GDI calls on a TestSurface and judges the result by reading pixels back. The
 * grid tests run once per font case and take the cell size from the font's own metrics. The
 * TextOutput tests share a fixture whose surface starts out red with a 6 by 13 pixel font
 * selected, so their expected coordinates are plain multiples of that cell. Colours and background
 * mode stay set on the surface's dc between calls, so within a test the order of calls matters.
 */
#include "platform/gdi/test_surface.h"

// std
#include <cstring>
#include <string>

// gtest
#include <gtest/gtest.h>

namespace {

// Three bytes but one glyph: calls that draw it alone pass a length of 3, while the columns it
// takes up count as one.
const char* kBlock = "\xE2\x96\x88";  // U+2588 FULL BLOCK

// The name becomes the test's suffix; height and face go to TestFont.
struct GridCase {
    const char* name;
    int height;
    const char* face;
};

class TextGrid : public testing::TestWithParam<GridCase> {};

// A block glyph drawn in column c of a line of blanks inks only that column's cell.
TEST_P(TextGrid, GlyphLandsInItsCell) {
    // The longest line is 75 blanks, the block and two blanks, 78 cells, so 800 pixels hold it for
    // cells up to 10 wide. The 40 rows leave room below the text for the check at row cy.
    TestSurface s(800, 40);
    TestFont f(GetParam().height, FIXED_PITCH, GetParam().face);
    SelectObject(s.dc, f.font);
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    const int cx = tm.tmAveCharWidth, cy = tm.tmHeight;
    // With a cell 6 wide, column 9 must ink only x 54 to 59. The far columns show up an advance
    // that is slightly off, since the error adds up along the line.
    for (int c : {0, 1, 9, 37, 75}) {
        s.fill(RGB(255, 255, 255));
        std::string line(size_t(c), ' ');
        line += kBlock;
        line += "  ";
        ASSERT_TRUE(TextOut(s.dc, 0, 0, line.c_str(), int(line.size())));
        int inkedColumns = 0;
        for (int x = 0; x < s.width(); ++x) {
            bool any = false;
            for (int y = 0; y < cy; ++y) any = any || s.inked(x, y);
            if (any) {
                EXPECT_GE(x, c * cx) << "column " << c;
                EXPECT_LT(x, (c + 1) * cx) << "column " << c;
                ++inkedColumns;
            }
        }
        // One pixel column of the cell may stay blank; without a lower bound, a line that drew
        // nothing would pass.
        EXPECT_GE(inkedColumns, cx - 1) << "column " << c;
        // Rows 0 to cy - 1 belong to the cell, so row cy is the first one below it.
        for (int x = 0; x < s.width(); ++x)
            EXPECT_FALSE(s.inked(x, cy)) << "ink below the cell at x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Fonts, TextGrid,
                         testing::Values(GridCase{"fixedsys", 9, "Fixedsys"},
                                         GridCase{"mono13", 13, "DejaVu Sans Mono"},
                                         GridCase{"mono16", 16, "DejaVu Sans Mono"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Red is the starting colour so that a pixel no call has touched can be told from the blue, green,
// black and white the tests draw.
class TextOutput : public testing::Test {
protected:
    TextOutput() : font(13, FIXED_PITCH, "DejaVu Sans Mono") {
        SelectObject(s.dc, font.font);
        s.fill(RGB(255, 0, 0));
    }
    // This body runs before the members are destroyed, so the font is no longer selected into the
    // dc when its owner goes.
    ~TextOutput() override { SelectObject(s.dc, HFONT(WORD(GetStockObject(SYSTEM_FONT)))); }

    // Declared before font, so it is destroyed after it.
    TestSurface s;
    TestFont font;
};

TEST_F(TextOutput, OpaqueFillsTheCellBoxTransparentLeavesIt) {
    SetBkColor(s.dc, RGB(0, 0, 255));
    ASSERT_EQ(GetBkMode(s.dc), OPAQUE);
    // Two cells of 6 cover x 10 to 21 and y 10 to 22. The checks take the first and last pixel
    // inside, then the nearest ones to the right, below and to the left.
    TextOut(s.dc, 10, 10, "  ", 2);  // 12 x 13
    EXPECT_EQ(s.pixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(s.pixel(21, 22), RGB(0, 0, 255));
    EXPECT_EQ(s.pixel(22, 22), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(21, 23), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(9, 10), RGB(255, 0, 0));

    // The return value is the mode that was set before, here still the default.
    EXPECT_EQ(SetBkMode(s.dc, TRANSPARENT), OPAQUE);
    SetTextColor(s.dc, RGB(0, 0, 0));
    TextOut(s.dc, 50, 10, kBlock, 3);
    // These blanks cover x 50 to 61, over the block at 50 to 55. Pixel 52 shows that they do not
    // erase it, pixel 59 that the empty second cell stays red.
    TextOut(s.dc, 50, 10, "  ", 2);
    EXPECT_EQ(s.pixel(52, 12), RGB(0, 0, 0)) << "the block was drawn";
    EXPECT_EQ(s.pixel(59, 12), RGB(255, 0, 0)) << "transparent blanks fill nothing";
}

TEST_F(TextOutput, ChangedByteRedOverTheDrawnBackground) {
    // The view's pattern: an opaque line, then glyphs again in red, transparent.
    SetBkColor(s.dc, RGB(0, 0, 128));
    SetTextColor(s.dc, RGB(255, 255, 255));
    // 76 cells of 6 make 456 pixels. The two characters reach only to x 11, so the blue at x 200
    // can come only from the rectangle.
    RECT line{0, 0, 76 * 6, 13};
    ExtTextOut(s.dc, 0, 0, ETO_OPAQUE, &line, "4F", 2, nullptr);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(255, 0, 0));
    TextOut(s.dc, 0, 0, kBlock, 3);
    EXPECT_EQ(s.pixel(3, 6), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(200, 6), RGB(0, 0, 128));
}

TEST_F(TextOutput, EtoOpaqueFillsTheRectangleExactly) {
    SetBkColor(s.dc, RGB(0, 255, 0));
    // Right and bottom are exclusive: the fill covers x 20 to 59 and y 30 to 44. With no text, the
    // call draws the background alone.
    RECT rc{20, 30, 60, 45};
    ExtTextOut(s.dc, 20, 30, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    EXPECT_EQ(s.pixel(20, 30), RGB(0, 255, 0));
    EXPECT_EQ(s.pixel(59, 44), RGB(0, 255, 0));
    EXPECT_EQ(s.pixel(60, 44), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(59, 45), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(19, 30), RGB(255, 0, 0));
    EXPECT_EQ(s.pixel(20, 29), RGB(255, 0, 0));
}

TEST_F(TextOutput, EtoClippedDrawsNothingOutside) {
    s.fill(RGB(255, 255, 255));
    // The opaque fill is white like the surface, so only the glyphs can count as ink.
    SetBkColor(s.dc, RGB(255, 255, 255));
    std::string blocks;
    for (int i = 0; i < 10; ++i) blocks += kBlock;
    // One cell and a half of a line of blocks, and half the cell height.
    RECT rc{12, 4, 21, 10};
    // The ten blocks would cover x 0 to 59. The clip keeps x 12 to 20, which is the third cell and
    // the first half of the fourth.
    ExtTextOut(s.dc, 0, 0, ETO_CLIPPED | ETO_OPAQUE, &rc, blocks.c_str(), int(blocks.size()),
               nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x) {
            // Equality tests both directions: ink outside the rectangle fails, and so does a gap
            // inside it.
            bool inside = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
            EXPECT_EQ(s.inked(x, y), inside) << x << "," << y;
        }
}

TEST_F(TextOutput, SpacingArrayAndUtf8Advances) {
    s.fill(RGB(255, 255, 255));
    std::string text = std::string(kBlock);  // three bytes, one glyph, advance 30
    text += kBlock[0];                       // a truncated sequence: one replacement glyph
    // One entry per byte, not per glyph: the block's three bytes add up to 30, and the stray byte
    // has the 7.
    int dx2[] = {10, 10, 10, 7};
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint(s.dc, text.c_str(), int(text.size()), &size));
    EXPECT_EQ(size.cx, 12) << "two glyphs of the fixed cell";
    ExtTextOut(s.dc, 0, 0, 0, nullptr, text.c_str(), UINT(text.size()), dx2);
    EXPECT_TRUE(s.inked(2, 6));
    EXPECT_FALSE(s.inked(12, 6)) << "the second glyph starts after the 30 pixels of the first";
    EXPECT_TRUE(s.inked(32, 6));
}

TEST_F(TextOutput, MalformedUtf8NeverFails) {
    const char* bad[] = {
        "\xFF",     "\xC3",   "\xE2\x96",        "\xED\xA0\x80", "\xF4\x90\x80\x80",
        "\xC0\xAF", "a\x80z", "\xF0\x9F\x98\x80"};
    for (const char* t : bad) {
        EXPECT_TRUE(TextOut(s.dc, 0, 0, t, int(strlen(t)))) << t;
        // The low word of the result is the width.
        EXPECT_NE(LOWORD(GetTextExtent(s.dc, t, int(strlen(t)))), 0) << t;
    }
    // Each broken byte is one replacement character, one cell wide.
    EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "a\x80z", 3)), 18);
    // Two bytes, but one cell of 6: a sequence cut short counts once.
    EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "\xE2\x96", 2)), 6);
    EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "\xED\xA0\x80", 3)), 6);
    // A null text with a nonzero count and a handle that is not live must both be refused, not
    // drawn.
    EXPECT_FALSE(TextOut(s.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOut(HDC(WORD(0xFFFF)), 0, 0, "a", 1));
}

TEST(TextFallback, GlyphsTheFaceLacksComeFromAnotherFace) {
    // Terminus has no snowman, DejaVu Sans Mono no emoji; other faces here have them. No face
    // here has U+4E2D: it draws as the missing-glyph box, which a fallback glyph must not be.
    struct Row {
        const char* face;
        int height;
        const char* text;
    } rows[] = {{"Fixedsys", 9, "a\xE2\x98\x83"}, {"DejaVu Sans Mono", 16, "a\xF0\x9F\x98\x80"}};
    const char* nowhere = "a\xE4\xB8\xAD";
    for (const Row& r : rows) {
        TestSurface s(100, 30);
        TestFont f(r.height, FIXED_PITCH, r.face);
        SelectObject(s.dc, f.font);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        // Draws text on a cleared surface and returns its second cell as a string, row by row, so
        // that two glyphs can be compared as strings. The leading "a" takes up the first cell.
        auto cell = [&](const char* text) {
            s.fill(RGB(255, 255, 255));
            EXPECT_TRUE(TextOut(s.dc, 0, 0, text, int(strlen(text))));
            std::string ink;
            for (int y = 0; y < tm.tmHeight; ++y)
                for (int x = tm.tmAveCharWidth; x < 2 * tm.tmAveCharWidth; ++x)
                    ink += s.inked(x, y) ? '#' : '.';
            return ink;
        };
        std::string box = cell(nowhere);
        std::string glyph = cell(r.text);
        EXPECT_NE(glyph, box) << r.face;
        // An empty cell would differ from the box as well, so the glyph must also have ink.
        EXPECT_NE(glyph.find('#'), std::string::npos) << r.face;
        EXPECT_EQ(LOWORD(GetTextExtent(s.dc, r.text, int(strlen(r.text)))), 2 * tm.tmAveCharWidth)
            << "a fallback glyph keeps the fixed cell";
        // The font must be out of the dc before f is destroyed at the end of this pass.
        SelectObject(s.dc, HFONT(WORD(GetStockObject(SYSTEM_FONT))));
    }
}

TEST_F(TextOutput, DamageIsTheDrawnBoxCutToTheClip) {
    s.damage.clear();
    TextOut(s.dc, 10, 10, "ab", 2);
    ASSERT_EQ(s.damage.size(), 1u);
    // The box of "ab" is x 10 to 22 and y 10 to 23, exclusive. The damage must cover it and may
    // reach at most 13 pixels further right.
    const RECT& d = s.damage[0];
    EXPECT_LE(d.left, 10);
    EXPECT_LE(d.top, 10);
    EXPECT_GE(d.right, 22);
    EXPECT_GE(d.bottom, 23);
    EXPECT_LE(d.right, 22 + 13);

    s.damage.clear();
    // The clip stays in force for the rest of the test. Six cells from x 10 would end at 46, so
    // the damage is cut at 15, and text at x 100 lies wholly outside.
    IntersectClipRect(s.dc, 0, 0, 15, 100);
    TextOut(s.dc, 10, 10, "abcdef", 6);
    ASSERT_EQ(s.damage.size(), 1u);
    EXPECT_EQ(s.damage[0].right, 15);

    s.damage.clear();
    TextOut(s.dc, 100, 10, "abc", 3);
    EXPECT_TRUE(s.damage.empty()) << "nothing drawn, nothing reported";
}

}  // namespace
