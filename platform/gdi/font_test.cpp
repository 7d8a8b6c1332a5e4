/*
 * Checks how requested fonts turn into real ones: which face and cell a request gets, how text
 * measures with it, and how font handles behave once deleted. The tests go through the public GDI
 * calls, usually creating a font, selecting it into a DC, then reading metrics and extents back
 * from that DC. Metrics belong to the DC's selected font, so selection has to come before
 * measuring. The expected faces and cell sizes are exact, so the results depend on the fonts
 * installed on the host. The last test repeats the idea on a PDF surface at printer resolution.
 */
#include "platform/gdi/test_surface.h"

// std
#include <climits>
#include <cstring>
#include <string>
#include <vector>

// platform
#include <cairo-pdf.h>

// gtest
#include <gtest/gtest.h>

namespace {

// One font request and its expected result. A positive height asks for a cell height, a negative
// one for a character height, so cy need not equal the number asked for: -10 gives a cell of 13.
// usedFace is the face reported after aliases and fallbacks are resolved.
struct MetricsCase {
    const char* name;
    int height;
    BYTE pitchAndFamily;
    const char* face;
    const char* usedFace;
    int cx;
    int cy;
};

// Cells the display font settings can ask for, and what this host must give for them.
const MetricsCase kCases[] = {
    {"mono_cell_9", 9, FIXED_PITCH, "DejaVu Sans Mono", "DejaVu Sans Mono", 4, 9},
    {"mono_cell_13", 13, FIXED_PITCH, "DejaVu Sans Mono", "DejaVu Sans Mono", 6, 13},
    {"mono_cell_16_fractional", 16, FIXED_PITCH, "DejaVu Sans Mono", "DejaVu Sans Mono", 8, 16},
    {"fixedsys_raster_size_whatever_asked", 9, FIXED_PITCH, "Fixedsys", "Terminus", 8, 16},
    {"fixedsys_large_request", 30, FIXED_PITCH, "Fixedsys", "Terminus", 8, 16},
    {"empty_fixed_pitch", 13, FIXED_PITCH, "", "DejaVu Sans Mono", 6, 13},
    {"courier_new_alias", 13, FIXED_PITCH, "Courier New", "DejaVu Sans Mono", 6, 13},
    {"terminal_alias", 13, FIXED_PITCH | FF_MODERN, "Terminal", "DejaVu Sans Mono", 6, 13},
    {"em_height_10", -10, FIXED_PITCH, "DejaVu Sans Mono", "DejaVu Sans Mono", 6, 13},
    // A bitmap face gives the strike whose cell is the one asked for, so that the cell it
    // reports comes back when it is asked for again; between strikes, the smaller one.
    {"bitmap_cell_16_comes_back", 16, FIXED_PITCH, "Terminus", "Terminus", 8, 16},
    {"bitmap_cell_12_comes_back", 12, FIXED_PITCH, "Terminus", "Terminus", 6, 12},
    {"bitmap_cell_between_strikes", 15, FIXED_PITCH, "Terminus", "Terminus", 8, 14},
    {"bitmap_cell_below_smallest", 9, FIXED_PITCH, "Terminus", "Terminus", 6, 12},
    // Fixed pitch is asked for: a proportional or missing face gives a fixed-pitch one at the
    // size asked for.
    {"proportional_face_gives_fixed", 16, FIXED_PITCH, "DejaVu Sans", "DejaVu Sans Mono", 8, 16},
    {"proportional_alias_gives_fixed", 13, FIXED_PITCH, "MS Sans Serif", "DejaVu Sans Mono", 6, 13},
    {"missing_face_gives_fixed", 13, FIXED_PITCH, "No Such Face", "DejaVu Sans Mono", 6, 13},
};

class FontMetrics : public testing::TestWithParam<MetricsCase> {};

// Looks at the row's font from three sides: the cell metrics, the logical font from GetObject and
// the measured extents. They must agree, because text placed by multiplying tmAveCharWidth lands
// correctly only if extents are exact multiples of it.
TEST_P(FontMetrics, CellAndFaceMatchTheHost) {
    const MetricsCase& c = GetParam();
    TestSurface s;
    TestFont f(c.height, c.pitchAndFamily, c.face);
    ASSERT_TRUE(f.font);
    ASSERT_TRUE(SelectObject(s.dc, f.font));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, c.cx);
    EXPECT_EQ(tm.tmHeight, c.cy);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
    EXPECT_EQ(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0) << "Win16's bit is set for variable pitch";

    LOGFONT lf;
    // The logical font mixes answer and request: the face name is the one really used, while
    // lfHeight stays as given. Fixedsys asked for at 30 reports Terminus and 30, though its cell
    // is 16 high.
    ASSERT_EQ(GetObject(f.font, sizeof lf, &lf), int(sizeof lf));
    EXPECT_STREQ(lf.lfFaceName, c.usedFace);
    EXPECT_EQ(lf.lfHeight, c.height) << "the request comes back as asked";

    // Every printable ASCII glyph advances by exactly the cell width.
    for (char ch = 0x20; ch < 0x7F; ++ch)
        ASSERT_EQ(LOWORD(GetTextExtent(s.dc, &ch, 1)), c.cx) << "char " << ch;
    // A long line shows up a fractional advance that a single character would hide by rounding.
    // These 73 characters must measure exactly 438 at a cell width of 6, and 584 at 8.
    const char* line = "0000:  48 65 6C 6C 6F 20 77 6F  72 6C 64 21 0A 00 FF 7F  Hello world!....";
    DWORD extent = GetTextExtent(s.dc, line, int(strlen(line)));
    EXPECT_EQ(LOWORD(extent), c.cx * int(strlen(line)));
    EXPECT_EQ(HIWORD(extent), c.cy);
}

// The row's name becomes the test's name, so it must be unique and hold only letters, digits and
// underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Host, FontMetrics, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Heights far past what a screen shows are held at the limit, not handed to cairo, which
// neither renders nor frees what such sizes make.
TEST(FontRequest, ExtremeHeightsAreHeldAtTheLimit) {
    TestSurface s;
    // Measures and draws with a temporary font, then puts the old one back before deleting it, so
    // every call starts from the same DC state.
    auto metricsOf = [&](int height, const char* face) {
        TEXTMETRIC tm{};
        HFONT font = CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, face);
        EXPECT_TRUE(font);
        HFONT old = SelectObject(s.dc, font);
        EXPECT_TRUE(GetTextMetrics(s.dc, &tm));
        EXPECT_TRUE(TextOut(s.dc, 0, 0, "Wq", 2));
        EXPECT_EQ(LOWORD(GetTextExtent(s.dc, "Wq", 2)), 2 * tm.tmAveCharWidth);
        SelectObject(s.dc, old);
        DeleteObject(font);
        return tm;
    };
    for (const char* face : {"DejaVu Sans Mono", "Terminus"}) {
        // Each sign has its own baseline, since 1024 as a cell height and 1024 as a character
        // height can give different cells. Larger requests are compared with the baseline of the
        // same sign.
        TEXTMETRIC cell = metricsOf(kMaxFontHeight, face);
        TEXTMETRIC em = metricsOf(-kMaxFontHeight, face);
        EXPECT_GT(cell.tmHeight, 0) << face;
        EXPECT_LE(cell.tmHeight, kMaxFontHeight) << face;
        EXPECT_GT(em.tmHeight, 0) << face;
        EXPECT_LE(em.tmHeight, kMaxFontHeight) << face;
        for (int height : {100000, INT_MAX}) {
            TEXTMETRIC tm = metricsOf(height, face);
            EXPECT_EQ(tm.tmHeight, cell.tmHeight) << face << " " << height;
            EXPECT_EQ(tm.tmAveCharWidth, cell.tmAveCharWidth) << face << " " << height;
        }
        // INT_MIN has no positive counterpart in an int, so it also covers the one height whose
        // sign cannot simply be flipped.
        for (int height : {-100000, INT_MIN}) {
            TEXTMETRIC tm = metricsOf(height, face);
            EXPECT_EQ(tm.tmHeight, em.tmHeight) << face << " " << height;
            EXPECT_EQ(tm.tmAveCharWidth, em.tmAveCharWidth) << face << " " << height;
        }
    }
}

TEST(FontRequest, StatusFontIsSansSerifCharacterHeight) {
    TestSurface s;
    // Ten points as a negative character height. At 96 dots per inch this is 960 / -72, or -13.33,
    // which integer division cuts toward zero to -13.
    int height = (GetDeviceCaps(s.dc, LOGPIXELSY) * 10) / -72;
    ASSERT_EQ(height, -13);
    // With no face name, the family bits alone choose the face, here the sans-serif one.
    HFONT font = CreateFont(height, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            FF_SWISS | DEFAULT_PITCH, nullptr);
    ASSERT_TRUE(font);
    HFONT old = SelectObject(s.dc, font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    // A character height of 13: the cell is taller by the internal leading.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 13);
    EXPECT_GE(tm.tmHeight, 14);
    EXPECT_LE(tm.tmHeight, 17);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    // The high four bits hold the family; the low ones are the TMPF flags and are masked off.
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(HIWORD(GetTextExtent(s.dc, "M", 1)), tm.tmHeight);
    EXPECT_GT(LOWORD(GetTextExtent(s.dc, "M", 1)), LOWORD(GetTextExtent(s.dc, "i", 1)));
    char face[LF_FACESIZE];
    EXPECT_GT(GetTextFace(s.dc, sizeof face, face), 0);
    EXPECT_STREQ(face, "DejaVu Sans");
    SelectObject(s.dc, old);
    DeleteObject(font);
}

TEST(FontRequest, AliasesAndWeights) {
    TestSurface s;
    // weight is what is asked for and must come back unchanged from GetObject; tmWeight is what
    // the selected font reports. They differ for a weight of 0, which leaves the choice open and
    // gives FW_NORMAL.
    struct Row {
        const char* face;
        BYTE pitchAndFamily;
        int weight;
        const char* used;
        int tmWeight;
    } rows[] = {
        {"MS Sans Serif", VARIABLE_PITCH | FF_SWISS, FW_NORMAL, "DejaVu Sans", FW_NORMAL},
        {"Helv", 0, FW_BOLD, "DejaVu Sans", FW_BOLD},
        {"Tms Rmn", FF_ROMAN, 0, "DejaVu Serif", FW_NORMAL},
        {"", FF_ROMAN, 0, "DejaVu Serif", FW_NORMAL},
        {"DejaVu Sans Mono", FIXED_PITCH, FW_BOLD, "DejaVu Sans Mono", FW_BOLD},
        {"No Such Face At All", FIXED_PITCH, 0, "DejaVu Sans Mono", FW_NORMAL},
    };
    for (const Row& r : rows) {
        TestFont f(13, r.pitchAndFamily, r.face, r.weight);
        LOGFONT lf;
        ASSERT_GT(GetObject(f.font, sizeof lf, &lf), 0) << r.face;
        EXPECT_STREQ(lf.lfFaceName, r.used) << r.face;
        EXPECT_EQ(lf.lfWeight, r.weight) << r.face;
        HFONT old = SelectObject(s.dc, f.font);
        TEXTMETRIC tm;
        GetTextMetrics(s.dc, &tm);
        EXPECT_EQ(tm.tmWeight, r.tmWeight) << r.face;
        EXPECT_EQ(tm.tmHeight, 13) << r.face;
        SelectObject(s.dc, old);
    }
}

TEST(FontObjects, StaleFontHandleFailsCleanly) {
    TestSurface s;
    HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "DejaVu Sans Mono");
    ASSERT_TRUE(DeleteObject(font));
    LOGFONT lf;
    EXPECT_EQ(GetObject(font, sizeof lf, &lf), 0);
    EXPECT_FALSE(SelectObject(s.dc, font));
    EXPECT_FALSE(DeleteObject(font));
    // The handle is not handed out again soon, so it keeps failing.
    std::vector<HBRUSH> brushes;
    // Brushes share the handle table with fonts, so they could take over the freed handle. All 200
    // stay alive until the loop ends, which forces a new handle each time instead of one being
    // recycled.
    for (int i = 0; i < 200; ++i) {
        brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
        EXPECT_NE(WORD(brushes.back()), WORD(font));
    }
    for (HBRUSH b : brushes) DeleteObject(b);
}

TEST(FontObjects, DeletingTheSelectedFontIsSafe) {
    TestSurface s;
    HFONT font = CreateFont(13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, "DejaVu Sans Mono");
    HFONT old = SelectObject(s.dc, font);
    ASSERT_TRUE(old);
    EXPECT_TRUE(DeleteObject(font));
    // A size of 0 with no buffer only asks whether the handle is live: a live font answers with
    // the size of LOGFONT, a deleted one with 0.
    EXPECT_EQ(GetObject(font, 0, nullptr), 0);
    // The DC goes on drawing with it until something else is selected.
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_TRUE(TextOut(s.dc, 0, 0, "abc", 3));
    // Selecting another font still returns the deleted font's handle value as the previous
    // selection, although GetObject no longer accepts it.
    EXPECT_EQ(WORD(SelectObject(s.dc, old)), WORD(font));
}

TEST(FontObjects, StockObjectsSurviveDeletion) {
    TestSurface s;
    for (int i : {WHITE_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, ANSI_FIXED_FONT, ANSI_VAR_FONT,
                  DEVICE_DEFAULT_FONT, OEM_FIXED_FONT, SYSTEM_FIXED_FONT}) {
        HGDIOBJ o = GetStockObject(i);
        ASSERT_TRUE(o) << i;
        // Deleting a stock object reports success but removes nothing, so the handle must still
        // answer GetObject afterwards.
        EXPECT_TRUE(DeleteObject(o)) << i;
        EXPECT_GT(GetObject(o, 0, nullptr), 0) << i;
    }
    // 9 is the gap in the stock numbers between NULL_PEN (8) and OEM_FIXED_FONT (10); -1 lies
    // below the range.
    EXPECT_FALSE(GetStockObject(9));
    EXPECT_FALSE(GetStockObject(-1));

    // A new DC draws with the system font: a sans-serif face with a cell of 16.
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 16);
    EXPECT_NE(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    HFONT fixedsys = HFONT(WORD(GetStockObject(SYSTEM_FIXED_FONT)));
    SelectObject(s.dc, fixedsys);
    GetTextMetrics(s.dc, &tm);
    EXPECT_EQ(tm.tmAveCharWidth, 8);
    EXPECT_EQ(tm.tmHeight, 16);
}

TEST(FontObjects, GetObjectCopiesNoMoreThanAsked) {
    TestFont f(9, FIXED_PITCH, "Fixedsys");
    // The 8 spare bytes and the 0xAA fill reveal any write past the end. Asking for 8 bytes must
    // leave byte 8 alone, and asking for more than a LOGFONT must stop at its size and return that
    // size.
    unsigned char buffer[sizeof(LOGFONT) + 8];
    memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(GetObject(f.font, 8, buffer), 8);
    EXPECT_EQ(buffer[8], 0xAA);
    EXPECT_EQ(GetObject(f.font, int(sizeof buffer), buffer), int(sizeof(LOGFONT)));
    EXPECT_EQ(buffer[sizeof(LOGFONT)], 0xAA);
    EXPECT_EQ(GetObject(f.font, 0, nullptr), int(sizeof(LOGFONT)));
}

TEST(FontObjects, PdfTargetUsesUnhintedMetricsOnTheSameGrid) {
    // The stream callback discards the output, so no file is written. The page is 612 by 792
    // points, or 8.5 by 11 inches, which at 300 dots per inch gives the 2550 by 3300 extent set
    // below.
    cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(
        [](void*, const unsigned char*, unsigned int) { return CAIRO_STATUS_SUCCESS; }, nullptr,
        612, 792);
    platform::gdi::DcTarget target;
    target.surface = pdf;
    target.dpi = 300;
    target.extent = SIZE{2550, 3300};
    HDC dc = platform::gdi::createDC(target);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    TestFont f(50, FIXED_PITCH, "DejaVu Sans Mono");
    SelectObject(dc, f.font);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_NEAR(tm.tmHeight, 50, 1);
    // The expected width is about 25.86, so the tolerance accepts 25 or 26. The extent below must
    // still be exactly ten times whichever whole width was reported.
    EXPECT_NEAR(tm.tmAveCharWidth, 50 * 1233.0 / 2384, 1);
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "0123456789", 10)), 10 * tm.tmAveCharWidth);
    EXPECT_TRUE(TextOut(dc, 100, 100, "0000:  00 01", 12));
    // A PDF surface records drawing operations and has no pixels to read back.
    EXPECT_EQ(GetPixel(dc, 100, 100), CLR_INVALID);
    // The stock font replaces f.font so that the DC no longer has it selected when it is released.
    // The surface is finished only after that, because finishing writes out the document, and its
    // status is read before destroy gives up the reference.
    SelectObject(dc, HFONT(WORD(GetStockObject(SYSTEM_FONT))));
    platform::gdi::releaseDC(dc);
    cairo_surface_finish(pdf);
    EXPECT_EQ(cairo_surface_status(pdf), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(pdf);
}

}  // namespace
