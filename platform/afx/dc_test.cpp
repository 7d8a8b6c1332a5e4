// CDC over a memory DC: object selection, attributes, text measurement and drawing.
#include "platform/afx/dc.h"

#include <gtest/gtest.h>

namespace {

// Each test gets its own memory DC, which m_dc owns and deletes when the fixture is destroyed.
class AfxDcTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dc.Attach(::CreateCompatibleDC(nullptr))); }
    // SelectObject hands out temporary wrappers, and no message loop runs here to delete them.
    void TearDown() override { CGdiObject::DeleteTempMap(); }
    CDC m_dc;
};

TEST_F(AfxDcTest, SelectObjectGivesBackThePreviousObject) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr));
    CFont* pOld = m_dc.SelectObject(&font);
    ASSERT_NE(pOld, nullptr);
    EXPECT_EQ(pOld->m_hObject, ::GetStockObject(SYSTEM_FONT));
    // Puts the system font back, so font is no longer selected when it is destroyed. The result is
    // compared by handle because the wrapper need not be &font itself.
    CFont* pMine = m_dc.SelectObject(pOld);
    ASSERT_NE(pMine, nullptr);
    EXPECT_EQ(pMine->GetSafeHandle(), font.GetSafeHandle());

    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    CPen* pOldPen = m_dc.SelectObject(&pen);
    ASSERT_NE(pOldPen, nullptr);
    EXPECT_EQ(pOldPen->m_hObject, ::GetStockObject(BLACK_PEN));
    // Replaces pen with a stock pen, which also frees pen for destruction.
    CGdiObject* pPrevious = m_dc.SelectStockObject(WHITE_PEN);
    ASSERT_NE(pPrevious, nullptr);
    EXPECT_EQ(pPrevious->m_hObject, pen.m_hObject);

    // Selecting nothing fails and gives nothing back.
    CBrush empty;
    // The brush has no handle, so CDC refuses it before GDI is called.
    EXPECT_EQ(m_dc.SelectObject(&empty), nullptr);
}

TEST_F(AfxDcTest, AttributesReturnTheirPreviousValues) {
    // The first setter calls show a new DC's defaults: black text, white background, opaque mode.
    EXPECT_EQ(m_dc.SetTextColor(RGB(255, 0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(m_dc.GetTextColor(), RGB(255, 0, 0));
    EXPECT_EQ(m_dc.SetBkColor(RGB(0, 0, 128)), RGB(255, 255, 255));
    EXPECT_EQ(m_dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(m_dc.GetBkMode(), TRANSPARENT);
    EXPECT_EQ(m_dc.GetDeviceCaps(LOGPIXELSY), 96);
}

TEST_F(AfxDcTest, TextExtentAndMetricsComeFromTheSelectedFont) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr));
    CFont* pOld = m_dc.SelectObject(&font);
    TEXTMETRIC tm{};
    ASSERT_TRUE(m_dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmAveCharWidth, 0);
    CSize size = m_dc.GetTextExtent("MMMM", 4);
    // Holds because the font is fixed pitch: four characters take four average widths.
    EXPECT_EQ(size.cx, 4 * tm.tmAveCharWidth);
    EXPECT_EQ(size.cy, tm.tmHeight);
    // m_dc outlives font, so the old font must go back before font's destructor runs.
    m_dc.SelectObject(pOld);
}

TEST_F(AfxDcTest, DrawingReachesThePixels) {
    CBrush red(RGB(255, 0, 0));
    CBrush* pOld = m_dc.SelectObject(&red);
    // Pixel (0, 0) is the whole drawing surface, since a new memory DC starts with a 1 by 1
    // bitmap.
    EXPECT_TRUE(m_dc.PatBlt(0, 0, 1, 1, PATCOPY));
    EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(255, 0, 0));
    m_dc.SelectObject(pOld);

    CBrush blue(RGB(0, 0, 255));
    CRect rc(0, 0, 1, 1);
    // FillRect takes its brush as an argument, so blue is never selected and needs no restoring.
    m_dc.FillRect(&rc, &blue);
    EXPECT_EQ(m_dc.GetPixel(0, 0), RGB(0, 0, 255));

    CPoint previous = m_dc.MoveTo(5, 6);
    EXPECT_EQ(previous, CPoint(0, 0));
    // Each move returns the position before it: (0, 0) at first, then (5, 6).
    EXPECT_EQ(m_dc.MoveTo(0, 0), CPoint(5, 6));
}

TEST(AfxDc, DestructionDeletesTheOwnedDcAndDetachKeepsIt) {
    HDC hOwned = ::CreateCompatibleDC(nullptr);
    HDC hKept = ::CreateCompatibleDC(nullptr);
    {
        CDC owned, kept;
        ASSERT_TRUE(owned.Attach(hOwned));
        ASSERT_TRUE(kept.Attach(hKept));
        EXPECT_EQ(kept.Detach(), hKept);
    }
    // GetDeviceCaps serves as a probe: 0 for the deleted DC, 96 for the one still alive.
    EXPECT_EQ(::GetDeviceCaps(hOwned, LOGPIXELSY), 0);
    EXPECT_EQ(::GetDeviceCaps(hKept, LOGPIXELSY), 96);
    // After Detach the test owns hKept and has to delete it.
    EXPECT_TRUE(::DeleteDC(hKept));
}

}  // namespace
