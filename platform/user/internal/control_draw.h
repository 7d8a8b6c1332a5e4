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

// One WM_PAINT of a control: BeginPaint, the client rectangle, the brush and colours the parent
// chose, and the control's font selected; all given back when it ends. Nothing is painted when
// dc() is null.
class ControlPaint {
public:
    ControlPaint(HWND hwnd, HFONT font, int ctlType);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    HDC dc() const { return m_dc; }
    const RECT& client() const { return m_client; }
    HBRUSH background() const { return m_background; }
    // The parent's text colour, grey when the control is disabled.
    COLORREF textColor() const { return m_textColor; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_ps{};
    HDC m_dc;
    RECT m_client{};
    HBRUSH m_background;
    COLORREF m_textColor = 0;
    HFONT m_oldFont;
};

// A DC of the control with its font selected, for measuring outside WM_PAINT.
class MeasureDc {
public:
    MeasureDc(HWND hwnd, HFONT font);
    ~MeasureDc();
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC dc() const { return m_dc; }

private:
    HWND m_hwnd;
    HDC m_dc;
    HFONT m_old;
};

// The height of a line in the control's font; 16 when no DC can be had.
int controlLineHeight(HWND hwnd, HFONT font);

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
