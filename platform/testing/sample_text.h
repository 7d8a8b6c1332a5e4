#pragma once
// What both sample applications (the in-process one of the window system's tests and the
// program the end-to-end tests start) do with their text window: take the cell of their font,
// and paint the rows an update rectangle meets, one line of text a row.

// platform
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

// std
#include <cstddef>

namespace platform::testing {

// The font's cell on the window's DC; false when it has no size.
inline bool measureSampleCell(HWND h, HFONT font, int* cxChar, int* cyChar) {
    HDC dc = GetDC(h);
    HFONT old = SelectObject(dc, font);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(h, dc);
    *cxChar = tm.tmAveCharWidth;
    *cyChar = tm.tmHeight;
    return *cxChar > 0 && *cyChar > 0;
}

// Paints the rows of cyChar pixels that rcPaint meets, each as the text lineOf(row, buf,
// size) writes (its length returned; 0 for an empty row) on a background across the client
// area, with the DC's colours and the selected font.
template <class LineOf>
void paintSampleRows(HWND h, HDC dc, const RECT& rcPaint, int cyChar, LineOf lineOf) {
    RECT rc;
    GetClientRect(h, &rc);
    const int first = rcPaint.top / cyChar;
    const int last = (rcPaint.bottom - 1) / cyChar;
    for (int row = first; row <= last; ++row) {
        char line[64] = "";
        const int n = lineOf(row, line, sizeof line);
        RECT cell{0, row * cyChar, rc.right, (row + 1) * cyChar};
        ExtTextOut(dc, 0, row * cyChar, ETO_OPAQUE, &cell, line, UINT(n), nullptr);
    }
}

}  // namespace platform::testing
