#include "shell/state/display_state.h"

// platform
#include "platform/user/user.h"

// gtest
#include <gtest/gtest.h>

namespace {

// The colours were fetched during static initialisation, before anything started the window
// system: they must be the default scheme's, not the zeros of a table not yet filled.
TEST(DisplayState, ColoursFetchedAtProgramStart) {
    struct Case {
        const char* szName;
        COLORREF rgbValue;
        int nIndex;
        COLORREF rgbDefault;
    };
    const Case kCases[] = {
        {"window-text", g_rgbWindowText, COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {"window", g_rgbWindow, COLOR_WINDOW, RGB(255, 255, 255)},
        {"button-face", g_rgbBtnFace, COLOR_BTNFACE, RGB(192, 192, 192)},
        {"button-text", g_rgbBtnText, COLOR_BTNTEXT, RGB(0, 0, 0)},
        {"highlight", g_rgbHighlight, COLOR_HIGHLIGHT, RGB(0, 0, 128)},
        {"highlight-text", g_rgbHighlightText, COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.szName);
        EXPECT_EQ(c.rgbValue, c.rgbDefault);
        EXPECT_EQ(c.rgbValue, GetSysColor(c.nIndex));
    }
    EXPECT_EQ(g_rgbChanged, RGB(255, 0, 0));
}

TEST(DisplayState, NoFontBeforeTheFirstView) {
    EXPECT_FALSE(g_fontDisplay.GetSafeHandle());
    EXPECT_EQ(g_cxChar, 0);
    EXPECT_EQ(g_cyChar, 0);
    EXPECT_FALSE(g_bDecimal);
}

}  // namespace
