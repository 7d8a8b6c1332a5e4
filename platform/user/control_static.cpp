// The STATIC class: text (left, centred, right; '&' mnemonics unless SS_NOPREFIX), icons,
// and the plain rectangles and frames.

// platform
#include "platform/user/detail/control.h"
#include "platform/user/internal/control_draw.h"
#include "platform/user/internal/control_text.h"

// std
#include <cstdlib>

namespace platform::user {

namespace {

// withControlRecord hands this record to handleStatic with each message. The icon comes from
// loadIconFor or STM_SETICON and may be null, in which case paintStatic draws the background
// alone.
struct StaticState {
    ControlCommon common;
    HICON icon;
};

// The low four bits of the style hold the kind as a number, not as separate flags, so kinds are
// compared with ==. SS_ICON | SS_NOPREFIX is 0x83, which masks to 3, SS_ICON.
DWORD kindOf(HWND hwnd) {
    return DWORD(GetWindowLong(hwnd, GWL_STYLE)) & 0x0F;
}

void paintStatic(HWND hwnd, StaticState& s) {
    ControlPaint paint(hwnd, s.common.font, CTLCOLOR_STATIC);
    HDC dc = paint.dc();
    if (!dc)
        return;
    const RECT& rc = paint.client();
    const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD kind = style & 0x0F;
    HBRUSH background = paint.background();
    switch (kind) {
        case SS_ICON:
            FillRect(dc, &rc, background);
            if (s.icon)
                DrawIcon(dc, 0, 0, s.icon);
            break;
        case SS_BLACKRECT:
            fillWithColor(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYRECT:
            fillWithColor(dc, rc, GetSysColor(COLOR_BTNSHADOW));
            break;
        case SS_WHITERECT:
            fillWithColor(dc, rc, GetSysColor(COLOR_WINDOW));
            break;
        case SS_BLACKFRAME:
            frameWithColor(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
            break;
        case SS_GRAYFRAME:
            frameWithColor(dc, rc, GetSysColor(COLOR_BTNSHADOW));
            break;
        case SS_WHITEFRAME:
            frameWithColor(dc, rc, GetSysColor(COLOR_WINDOW));
            break;
        // Kinds without a case of their own end here too. Left, centred and right text wraps
        // between words; any other kind is drawn with neither alignment nor wrapping flags.
        default: {
            FillRect(dc, &rc, background);
            SetTextColor(dc, paint.textColor());
            unsigned flags = (style & SS_NOPREFIX) ? unsigned(kTextNoPrefix) : 0u;
            if (kind == SS_CENTER)
                flags |= kTextCenter | kTextWordWrap;
            else if (kind == SS_RIGHT)
                flags |= kTextRight | kTextWordWrap;
            else if (kind == SS_LEFT)
                flags |= kTextWordWrap;
            drawText(dc, rc, s.common.text, flags);
            break;
        }
    }
}

// For an icon control the text is the name of the icon. Other kinds and empty text return early
// and leave s.icon as it was.
void loadIconFor(HWND hwnd, StaticState& s) {
    if (kindOf(hwnd) != SS_ICON || s.common.text.empty())
        return;
    // "#n" names a numbered icon, as in a template.
    const std::string& name = s.common.text;
    // "#12" loads resource number 12. A lone "#" has no digits after it, so it is looked up as a
    // name.
    if (name.size() > 1 && name[0] == '#')
        s.icon = LoadIcon(GetAppInstance(), MAKEINTRESOURCE(std::atoi(name.c_str() + 1)));
    else
        s.icon = LoadIcon(GetAppInstance(), name.c_str());
    // The control takes the size of a system icon but keeps its place and its order among its
    // siblings. When the load gave nothing the window keeps its size.
    if (s.icon) {
        int size = GetSystemMetrics(SM_CXICON);
        SetWindowPos(hwnd, HWND(), 0, 0, size, GetSystemMetrics(SM_CYICON),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

LRESULT handleStatic(HWND hwnd, std::shared_ptr<StaticState> s, UINT message, WPARAM wParam,
                     LPARAM lParam) {
    // This has to run first: it stores the window's text at WM_NCCREATE, and loadIconFor reads
    // that text at WM_CREATE.
    ControlResult r = updateControl(hwnd, s->common, kKeepsText, message, wParam, lParam);
    // The action is dealt with before r.handled is looked at, because WM_SETTEXT comes back both
    // handled and asking for a redraw. By now common.text holds the new name, so the icon can be
    // loaded from it.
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
        case WM_GETDLGCODE:
            return DLGC_STATIC;
        // The mouse goes to whatever lies beneath, so a label does not take clicks meant for its
        // parent.
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        // The previous icon is returned to the caller and not destroyed here. Unlike loadIconFor,
        // this leaves the window's size alone.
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

}  // namespace

LRESULT staticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return withControlRecord<StaticState>(hwnd, message, wParam, lParam, handleStatic);
}

}  // namespace platform::user
