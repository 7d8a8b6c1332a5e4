#pragma once
// Drawing in the Windows 3.1 look that the controls share: colours asked of the parent, the
// push button's frame, check marks, radio dots, the dotted focus rectangle.

#include "platform/user/dialog.h"

namespace platform::user {

// A solid brush of a system colour, kept for the run and remade when the colour changes.
HBRUSH sysColorBrush(int index);

// WM_CTLCOLOR to the control's parent (which sets the DC's colours and returns a brush), or the
// default colours when it returns none.
HBRUSH controlBrush(HWND control, HDC dc, int ctlType);
// The default answer to WM_CTLCOLOR: window colours for everything, button face for push buttons.
HBRUSH defaultControlBrush(HDC dc, int ctlType);

// The control's font (the system font for NULL), selected into dc; returns the previous one.
HFONT selectControlFont(HDC dc, HFONT font);
// Text colour of a control's text: grey when the control is disabled.
COLORREF controlTextColor(HWND control, int normalColorIndex);

void fillWithColor(HDC dc, const RECT& rect, COLORREF color);
void frameWithColor(HDC dc, const RECT& rect, COLORREF color, int thickness = 1);
void drawFocusRect(HDC dc, const RECT& rect);
// A push button: the black frame with cut corners (two pixels thick for the default button),
// the face, and the raised or pushed shading. Returns the face rectangle for the text.
RECT drawPushButton(HDC dc, const RECT& rect, bool pushed, bool isDefault);
// The 13-pixel box of a check box at (x, y), checked with a cross, grey when pushed.
void drawCheckBox(HDC dc, int x, int y, int size, UINT check, bool pushed);
// The circle of a radio button at (x, y), with its dot when checked.
void drawRadioButton(HDC dc, int x, int y, int size, bool checked, bool pushed);

}  // namespace platform::user
