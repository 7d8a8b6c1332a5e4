#pragma once
// For tests of what a byte view shows: a row of the view against the same text drawn by a
// reference ExtTextOut in the display font and the normal colours, pixel for pixel.

// program
#include "shell/state/display_state.h"

// platform
#include "platform/testing/session.h"

// std
#include <string>

// gtest
#include <gtest/gtest.h>

inline ::testing::AssertionResult ViewRowShows(const platform::testing::Session& session, HWND hRef,
                                               HWND hView, int nRow, const std::string& text) {
    HDC dc = GetDC(hRef);
    HGDIOBJ hOld = SelectObject(dc, HGDIOBJ(WORD(g_fontDisplay.GetSafeHandle())));
    SetTextColor(dc, g_rgbWindowText);
    SetBkColor(dc, g_rgbWindow);
    RECT rc{0, 0, int(text.size()) * g_cxChar, g_cyChar};
    ExtTextOut(dc, 0, 0, ETO_OPAQUE, &rc, text.data(), UINT(text.size()), nullptr);
    SelectObject(dc, hOld);
    ReleaseDC(hRef, dc);
    for (int y = 0; y < g_cyChar; ++y)
        for (int x = 0; x < rc.right; ++x)
            if (session.backingPixel(hRef, POINT{x, y}) !=
                session.backingPixel(hView, POINT{x, nRow * g_cyChar + y}))
                return ::testing::AssertionFailure() << "row " << nRow << " differs from \"" << text
                                                     << "\" at column " << x / g_cxChar;
    return ::testing::AssertionSuccess();
}
