#pragma once
// A control of a dialog template that a common dialog builds for itself.

// platform
#include "platform/user/detail/dialog_state.h"

namespace platform::commdlg {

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

}  // namespace platform::commdlg
