// The STATIC class: text (left, centred, right; '&' mnemonics unless SS_NOPREFIX), icons,
// and the plain rectangles and frames.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/detail/control_draw.h"
#include "platform/user/detail/control_text.h"

// std
#include <cstdlib>

namespace platform::user {

namespace {

struct StaticState {
    ControlCommon common;
    HICON icon;
};

ControlStore<StaticState>& statics()
{
    static ControlStore<StaticState> s_store;
    return s_store;
}

DWORD kindOf(HWND hwnd) { return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F; }

void paintStatic(HWND hwnd, StaticState& s)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    RECT rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD kind = style & 0x0F;
    HBRUSH background = controlBrush(hwnd, dc, CTLCOLOR_STATIC);
    switch (kind) {
    case SS_ICON:
        FillRect(dc, &rc, background);
        if (s.icon)
            DrawIcon(dc, 0, 0, s.icon);
        break;
    case SS_BLACKRECT: fillWithColor(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: fillWithColor(dc, rc, GetSysColor(COLOR_BTNSHADOW)); break;
    case SS_WHITERECT: fillWithColor(dc, rc, GetSysColor(COLOR_WINDOW)); break;
    case SS_BLACKFRAME: frameWithColor(dc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: frameWithColor(dc, rc, GetSysColor(COLOR_BTNSHADOW)); break;
    case SS_WHITEFRAME: frameWithColor(dc, rc, GetSysColor(COLOR_WINDOW)); break;
    default: {
        FillRect(dc, &rc, background);
        HFONT old = selectControlFont(dc, s.common.font);
        if (!IsWindowEnabled(hwnd))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        unsigned flags = (style & SS_NOPREFIX) ? unsigned(kTextNoPrefix) : 0u;
        if (kind == SS_CENTER)
            flags |= kTextCenter | kTextWordWrap;
        else if (kind == SS_RIGHT)
            flags |= kTextRight | kTextWordWrap;
        else if (kind == SS_LEFT)
            flags |= kTextWordWrap;
        drawText(dc, rc, s.common.text, flags);
        SelectObject(dc, old);
        break;
    }
    }
    EndPaint(hwnd, &ps);
}

void loadIconFor(HWND hwnd, StaticState& s)
{
    if (kindOf(hwnd) != SS_ICON || s.common.text.empty())
        return;
    // "#n" names a numbered icon, as in a template.
    const std::string& name = s.common.text;
    if (name.size() > 1 && name[0] == '#')
        s.icon = LoadIcon(GetAppInstance(), MAKEINTRESOURCE(std::atoi(name.c_str() + 1)));
    else
        s.icon = LoadIcon(GetAppInstance(), name.c_str());
    if (s.icon) {
        int size = GetSystemMetrics(SM_CXICON);
        SetWindowPos(hwnd, HWND(), 0, 0, size, GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

}  // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        statics().create(hwnd);
    std::shared_ptr<StaticState> s = statics().get(hwnd);
    if (!s)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        statics().destroy(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    ControlResult r = updateControl(hwnd, s->common, kKeepsText, message, wParam, lParam);
    if (r.action == ControlAction::Redraw) {
        InvalidateRect(hwnd, nullptr, FALSE);
        if (message == WM_SETTEXT && kindOf(hwnd) == SS_ICON)
            loadIconFor(hwnd, *s);
    }
    if (r.handled)
        return r.result;

    switch (message) {
    case WM_CREATE:
        loadIconFor(hwnd, *s);
        return 0;
    case WM_PAINT:
        paintStatic(hwnd, *s);
        return 0;
    case WM_ERASEBKGND:
        return TRUE;  // painted whole in WM_PAINT
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case STM_SETICON: {
        HICON old = s->icon;
        s->icon = HICON(WORD(wParam));
        InvalidateRect(hwnd, nullptr, FALSE);
        return LRESULT(WORD(old));
    }
    case STM_GETICON:
        return LRESULT(WORD(s->icon));
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace platform::user
