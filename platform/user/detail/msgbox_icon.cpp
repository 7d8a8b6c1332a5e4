// The message box icons: a stop sign, a question, an exclamation, an information mark.

#include "platform/user/detail/msgbox_icon.h"

namespace platform::user {

namespace {

// The brush fills the circle and the pen outlines it. Both are swapped out of the DC before
// deletion, since a GDI object must not be deleted while selected.
void disc(HDC dc, int x, int y, int size, COLORREF fill, COLORREF outline) {
    HBRUSH brush = CreateSolidBrush(fill);
    HPEN pen = CreatePen(PS_SOLID, 1, outline);
    HBRUSH oldBrush = SelectObject(dc, brush);
    HPEN oldPen = SelectObject(dc, pen);
    Ellipse(dc, x, y, x + size, y + size);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void glyph(HDC dc, int x, int y, const char* text, COLORREF color) {
    // A negative height asks for the character height without internal leading, here 22 units.
    HFONT font = CreateFont(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS, "");
    HFONT old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint(dc, text, 1, &size);
    // Transparent mode keeps the text cell from painting a box over the disc.
    const int mode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, color);
    // Centres the one character by its measured cell: a 12-pixel width starts it at x + 10.
    TextOut(dc, x + (kMessageBoxIconSize - size.cx) / 2, y + (kMessageBoxIconSize - size.cy) / 2,
            text, 1);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, mode);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace

void drawMessageBoxIcon(HDC dc, int x, int y, UINT iconType) {
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    // The mask drops the button and other style bits, so a full message box style can be passed; a
    // value with no matching icon draws nothing.
    switch (iconType & MB_ICONMASK) {
        case MB_ICONHAND: {
            disc(dc, x, y, kMessageBoxIconSize, RGB(255, 0, 0), black);
            HPEN pen = CreatePen(PS_SOLID, 1, white);
            HPEN old = SelectObject(dc, pen);
            // Three one-pixel lines side by side make each stroke of the cross 3 pixels wide.
            // LineTo leaves out its end point, so at d = 0 both strokes cover columns 9 to 22 and
            // rows 9 to 22, centred in the 32-pixel icon.
            for (int d = -1; d <= 1; ++d) {
                MoveTo(dc, x + 9 + d, y + 9);
                LineTo(dc, x + 23 + d, y + 23);
                MoveTo(dc, x + 22 + d, y + 9);
                LineTo(dc, x + 8 + d, y + 23);
            }
            SelectObject(dc, old);
            DeleteObject(pen);
            break;
        }
        case MB_ICONQUESTION:
            disc(dc, x, y, kMessageBoxIconSize, white, black);
            glyph(dc, x, y, "?", RGB(0, 0, 128));
            break;
        case MB_ICONEXCLAMATION:
            disc(dc, x, y, kMessageBoxIconSize, RGB(255, 255, 0), black);
            glyph(dc, x, y, "!", black);
            break;
        case MB_ICONASTERISK:
            disc(dc, x, y, kMessageBoxIconSize, RGB(0, 0, 255), black);
            glyph(dc, x, y, "i", white);
            break;
        default:
            break;
    }
}

}  // namespace platform::user
