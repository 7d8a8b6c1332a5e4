#pragma once
// The pieces of the templates the common dialogs build for themselves.

// platform
#include "platform/user/internal/dialog_state.h"

namespace platform::commdlg {

// A visible child control of the class, with the style added to WS_CHILD | WS_VISIBLE.
inline DialogControl dialogControl(const char* cls, const char* text, WORD id, DWORD style, int x,
                                   int y, int cx, int cy) {
    DialogControl c;
    c.className = cls;
    c.text = text;
    c.id = id;
    c.style = WS_CHILD | WS_VISIBLE | style;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    return c;
}

// A modal-framed dialog in the 8-point dialog font, centred on its owner.
inline DialogTemplate dialogFrame(const char* caption, int x, int y, int cx, int cy) {
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE;
    t.x = x;
    t.y = y;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    return t;
}

}  // namespace platform::commdlg
