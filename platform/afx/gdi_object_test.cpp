// GDI object wrappers: holding, replacing and deleting objects, temporary wrappers, exit.
#include "platform/afx/gdi_object.h"

// std
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Constant-initialised, so it is destroyed after every table GDI builds at run time.
CFont g_fontAtExit;

bool IsLiveObject(HGDIOBJ hObject) {
    LOGFONT lf{};
    return ::GetObject(hObject, sizeof lf, &lf) != 0;
}

HFONT MakeFont(int nHeight) {
    return ::CreateFont(nHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, FIXED_PITCH, nullptr);
}

TEST(AfxGdiObject, FontHoldsAFontOrNot) {
    CFont font;
    EXPECT_EQ(font.GetSafeHandle(), HFONT());
    EXPECT_EQ(HFONT(font), HFONT());
    EXPECT_FALSE(font.DeleteObject());

    ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                                FF_SWISS | DEFAULT_PITCH, nullptr));
    const HGDIOBJ hFirst = font.m_hObject;
    EXPECT_TRUE(IsLiveObject(hFirst));

    // Creating again replaces the font and deletes the one held before.
    LOGFONT lf{};
    lf.lfHeight = 15;
    lf.lfPitchAndFamily = FIXED_PITCH;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    EXPECT_NE(font.m_hObject, hFirst);
    EXPECT_FALSE(IsLiveObject(hFirst));

    const HGDIOBJ hSecond = font.m_hObject;
    EXPECT_TRUE(font.DeleteObject());
    EXPECT_EQ(font.GetSafeHandle(), HFONT());
    EXPECT_FALSE(IsLiveObject(hSecond));
}

TEST(AfxGdiObject, DestructionDeletesOnlyWhatIsStillHeld) {
    HGDIOBJ hHeld, hDetached;
    {
        CFont held, detached;
        ASSERT_TRUE(held.Attach(ToGdiObj(MakeFont(15))));
        ASSERT_TRUE(detached.Attach(ToGdiObj(MakeFont(13))));
        EXPECT_TRUE(held.Attach(held.m_hObject));  // attaching what it holds keeps it
        hHeld = held.m_hObject;
        hDetached = detached.Detach();
        EXPECT_TRUE(IsLiveObject(hHeld));
    }
    EXPECT_FALSE(IsLiveObject(hHeld));
    EXPECT_TRUE(IsLiveObject(hDetached));
    ::DeleteObject(hDetached);
}

TEST(AfxGdiObject, TemporaryWrappersNeverDeleteTheirObject) {
    HFONT hFont = MakeFont(15);
    CFont* pTemp = CFont::FromHandle(hFont);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->GetSafeHandle(), hFont);
    EXPECT_EQ(CFont::FromHandle(hFont), pTemp);  // one wrapper per handle until cleaned up
    EXPECT_EQ(CFont::FromHandle(HFONT()), nullptr);
    CGdiObject::DeleteTempMap();
    EXPECT_TRUE(IsLiveObject(ToGdiObj(hFont)));
    ::DeleteObject(hFont);
}

TEST(AfxGdiObject, PenAndBrushAreCreatedOrEmpty) {
    CPen pen(PS_SOLID, 1, RGB(1, 2, 3));
    EXPECT_NE(pen.GetSafeHandle(), HPEN());
    CBrush brush(RGB(4, 5, 6));
    EXPECT_NE(brush.GetSafeHandle(), HBRUSH());
    CBrush empty;
    EXPECT_EQ(empty.GetSafeHandle(), HBRUSH());
}

TEST(AfxGdiObjectDeathTest, ProgramWideFontIsSafeAtExit) {
    // The child process exits holding a font: the font object's destructor runs after GDI's
    // own tables are gone and must leave the handle alone.
    EXPECT_EXIT(
        {
            g_fontAtExit.Attach(ToGdiObj(MakeFont(15)));
            std::exit(g_fontAtExit.GetSafeHandle() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
