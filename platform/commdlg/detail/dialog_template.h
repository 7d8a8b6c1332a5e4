#pragma once
// The pieces of the templates the common dialogs build for themselves, and the state each
// keeps on its window.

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

// The state a common dialog keeps on its window under prop: taken from WM_INITDIALOG's lParam,
// given back for every later message, and let go at WM_NCDESTROY (which still receives it).
// Null before WM_INITDIALOG.
template <class State>
State* boundDialogState(HWND dialog, UINT message, LPARAM lParam, const char* prop) {
    if (message == WM_INITDIALOG) {
        SetProp(dialog, prop, lParam);
        return reinterpret_cast<State*>(lParam);
    }
    auto* state = reinterpret_cast<State*>(GetProp(dialog, prop));
    if (message == WM_NCDESTROY)
        RemoveProp(dialog, prop);
    return state;
}

}  // namespace platform::commdlg
