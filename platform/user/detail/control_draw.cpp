// The Windows 3.1 drawing of controls, with GDI.

#include "platform/user/internal/control_draw.h"

// platform
#include "platform/user/internal/control_text.h"

// std
#include <map>

namespace platform::user {

namespace {

// Draws controls with GDI in system colours: frames, button faces, check marks, radio dots and the
// dotted focus rectangle. ControlPaint begins a paint, lets the parent colour the DC through
// WM_CTLCOLOR, settles the text colour and selects the font; its destructor puts the old font back
// and ends the paint. MeasureDc pairs GetDC with ReleaseDC in the same way for measuring text.
// System colour brushes live in one static map that owns them, so callers must not delete a brush
// they get from it.
struct CachedBrush {
    COLORREF color = CLR_INVALID;
    HBRUSH brush;
};

}  // namespace

HBRUSH sysColorBrush(int index) {
    static std::map<int, CachedBrush> s_brushes;
    // A new entry starts with a null brush, so the first request for an index takes the creation
    // path below.
    CachedBrush& b = s_brushes[index];
    COLORREF now = GetSysColor(index);
    if (!b.brush || b.color != now) {
        // A colour change deletes the old brush, so ask for the brush again at each use rather
        // than keep the handle.
        if (b.brush)
            DeleteObject(b.brush);
        b.brush = CreateSolidBrush(now);
        b.color = now;
    }
    return b.brush;
}

HBRUSH defaultControlBrush(HDC dc, int ctlType) {
    if (ctlType == CTLCOLOR_SCROLLBAR) {
        SetBkColor(dc, GetSysColor(COLOR_SCROLLBAR));
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        return sysColorBrush(COLOR_SCROLLBAR);
    }
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return sysColorBrush(COLOR_WINDOW);
}

HBRUSH controlBrush(HWND control, HDC dc, int ctlType) {
    if (HWND parent = GetParent(control)) {
        LRESULT r = SendMessage(parent, WM_CTLCOLOR, WPARAM(WORD(dc)),
                                MAKELPARAM(WORD(control), WORD(ctlType)));
        // A parent that returns zero has chosen no brush, and the default then sets the DC's
        // colours as well.
        if (WORD(r))
            return HBRUSH(WORD(r));
    }
    return defaultControlBrush(dc, ctlType);
}

HFONT selectControlFont(HDC dc, HFONT font) {
    if (!font)
        font = HFONT(WORD(GetStockObject(SYSTEM_FONT)));
    return SelectObject(dc, font);
}

ControlPaint::ControlPaint(HWND hwnd, HFONT font, int ctlType)
    : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_ps)) {
    if (!m_dc)
        return;
    GetClientRect(hwnd, &m_client);
    m_background = controlBrush(hwnd, m_dc, ctlType);
    // Read only after controlBrush, because WM_CTLCOLOR may set the DC's text colour. A disabled
    // control is grey whatever the parent chose.
    m_textColor = IsWindowEnabled(hwnd) ? GetTextColor(m_dc) : GetSysColor(COLOR_GRAYTEXT);
    m_oldFont = selectControlFont(m_dc, font);
}

ControlPaint::~ControlPaint() {
    if (!m_dc)
        return;
    // The old font goes back while the DC is still valid, before EndPaint releases it.
    SelectObject(m_dc, m_oldFont);
    EndPaint(m_hwnd, &m_ps);
}

MeasureDc::MeasureDc(HWND hwnd, HFONT font) : m_hwnd(hwnd), m_dc(GetDC(hwnd)) {
    if (m_dc)
        m_old = selectControlFont(m_dc, font);
}

MeasureDc::~MeasureDc() {
    if (m_dc) {
        SelectObject(m_dc, m_old);
        ReleaseDC(m_hwnd, m_dc);
    }
}

int controlLineHeight(HWND hwnd, HFONT font) {
    MeasureDc m(hwnd, font);
    return m.dc() ? lineHeight(m.dc()) : 16;
}

COLORREF controlTextColor(HWND control, int normalColorIndex) {
    return GetSysColor(IsWindowEnabled(control) ? normalColorIndex : COLOR_GRAYTEXT);
}

void fillWithColor(HDC dc, const RECT& rect, COLORREF color) {
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &rect, b);
    DeleteObject(b);
}

void frameWithColor(HDC dc, const RECT& rect, COLORREF color, int thickness) {
    RECT r = rect;
    // Each round draws a one-pixel ring and shrinks the rectangle, stopping early when nothing is
    // left: a 3 by 3 rectangle with thickness 5 takes two rounds.
    for (int i = 0; i < thickness && r.right > r.left && r.bottom > r.top; ++i) {
        fillWithColor(dc, RECT{r.left, r.top, r.right, r.top + 1}, color);
        fillWithColor(dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, color);
        fillWithColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, color);
        fillWithColor(dc, RECT{r.right - 1, r.top, r.right, r.bottom}, color);
        InflateRect(&r, -1, -1);
    }
}

void drawFocusRect(HDC dc, const RECT& rect) {
    // Every other pixel, inverted, so it shows on any background and a second call removes it.
    for (int x = rect.left; x < rect.right; ++x) {
        if ((x - rect.left) % 2 == 0) {
            RECT top{x, rect.top, x + 1, rect.top + 1};
            RECT bottom{x, rect.bottom - 1, x + 1, rect.bottom};
            InvertRect(dc, &top);
            // In a rectangle one pixel high both edges are the same pixels, and a second inversion
            // would erase the first.
            if (rect.bottom - 1 > rect.top)
                InvertRect(dc, &bottom);
        }
    }
    // The top and bottom rows are left out here, since inverting a corner again would undo it.
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        if ((y - rect.top) % 2 == 0) {
            RECT left{rect.left, y, rect.left + 1, y + 1};
            RECT right{rect.right - 1, y, rect.right, y + 1};
            InvertRect(dc, &left);
            if (rect.right - 1 > rect.left)
                InvertRect(dc, &right);
        }
    }
}

// The returned rectangle moves with the press. For a default button of (0, 0, 50, 20) the face is
// (2, 2, 48, 18), and when pushed the result is (3, 3, 49, 19), which shifts the text down and
// right.
RECT drawPushButton(HDC dc, const RECT& rect, bool pushed, bool isDefault) {
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    const int border = isDefault ? 2 : 1;
    RECT r = rect;
    frameWithColor(dc, r, frame, border);
    // The corners are left out, which gives the 3.1 button its rounded look.
    const COLORREF outside = GetBkColor(dc);
    // Right and bottom edges are exclusive, hence the -1. The colour is the DC's background, so it
    // has to be set before the call.
    for (POINT p : {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.left, r.bottom - 1},
                    POINT{r.right - 1, r.bottom - 1}})
        SetPixel(dc, p.x, p.y, outside);
    InflateRect(&r, -border, -border);
    fillWithColor(dc, r, GetSysColor(COLOR_BTNFACE));
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (pushed) {
        fillWithColor(dc, RECT{r.left, r.top, r.right, r.top + 1}, shadow);
        fillWithColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom}, shadow);
        RECT face = r;
        OffsetRect(&face, 1, 1);
        return face;
    }
    fillWithColor(dc, RECT{r.left, r.top, r.right - 1, r.top + 1}, light);
    fillWithColor(dc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, light);
    // Painted after the highlight, so the two-pixel shadow covers the last highlight pixel at each
    // end.
    fillWithColor(dc, RECT{r.left, r.bottom - 2, r.right, r.bottom}, shadow);
    fillWithColor(dc, RECT{r.right - 2, r.top, r.right, r.bottom}, shadow);
    fillWithColor(dc, RECT{r.left + 1, r.bottom - 2, r.left + 2, r.bottom - 1}, shadow);
    return r;
}

void drawCheckBox(HDC dc, int x, int y, int size, UINT check, bool pushed) {
    RECT box{x, y, x + size, y + size};
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    frameWithColor(dc, box, frame);
    RECT inside = box;
    InflateRect(&inside, -1, -1);
    fillWithColor(dc, inside, pushed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    if (check == BST_INDETERMINATE) {
        InflateRect(&inside, -2, -2);
        fillWithColor(dc, inside, GetSysColor(COLOR_BTNSHADOW));
    } else if (check) {
        HPEN pen = CreatePen(PS_SOLID, 1, frame);
        HPEN old = SelectObject(dc, pen);
        MoveTo(dc, inside.left, inside.top);
        LineTo(dc, inside.right, inside.bottom);
        // LineTo leaves out its end point, so both strokes aim one pixel past the box. With size
        // 13 at (0, 0) this one runs from (11, 1) to (1, 11).
        MoveTo(dc, inside.right - 1, inside.top);
        LineTo(dc, inside.left - 1, inside.bottom);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
}

void drawRadioButton(HDC dc, int x, int y, int size, bool checked, bool pushed) {
    const COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
    HPEN pen = CreatePen(PS_SOLID, 1, frame);
    HBRUSH face = CreateSolidBrush(pushed ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_WINDOW));
    HPEN oldPen = SelectObject(dc, pen);
    HBRUSH oldBrush = SelectObject(dc, face);
    Ellipse(dc, x, y, x + size, y + size);
    if (checked) {
        HBRUSH dot = CreateSolidBrush(frame);
        SelectObject(dc, dot);
        // Size 13 gives an inset of 4 and a dot 5 pixels across.
        const int inset = size / 3;
        Ellipse(dc, x + inset, y + inset, x + size - inset, y + size - inset);
        // Puts the face brush back so that the dot brush is no longer selected when it is deleted.
        SelectObject(dc, face);
        DeleteObject(dot);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(face);
}

}  // namespace platform::user
