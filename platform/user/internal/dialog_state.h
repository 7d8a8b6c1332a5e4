#pragma once
// The dialog manager's records: what each dialog window keeps beside its window (procedure,
// font and base units, default button, saved focus, the modal run), and the creation of a
// dialog from a template, which the message box and the common dialogs use with templates
// they build themselves.

#include "platform/user/dialog.h"

// platform
#include "platform/rc/resource_set.h"

// std
#include <functional>
#include <memory>

namespace platform::user {

inline constexpr const char* kDialogClassName = "#32770";

struct DialogState {
    DLGPROC proc = nullptr;
    HFONT font;             // the template's font; null: the system font
    bool ownsFont = false;  // made for this dialog, deleted with it
    int cxChar = 8;         // base units of the font
    int cyChar = 16;
    WORD defId = IDOK;
    HWND savedFocus;  // the control that had the focus when the dialog was deactivated
    bool modal = false;
    bool ended = false;
    int result = 0;
};

bool isDialogWindow(HWND hwnd);
std::shared_ptr<DialogState> dialogState(HWND dialog);

// Makes the dialog of a template: the window hidden, its font set, its controls made, then
// WM_INITDIALOG with initParam and the focus placed. Shown at once when the template says
// WS_VISIBLE and show is true. NULL on failure (nothing is left behind).
HWND createDialogFromTemplate(const DialogTemplate& dialog, HWND owner, DLGPROC proc,
                              LPARAM initParam, bool show);
// Runs a dialog made hidden by createDialogFromTemplate as a modal one: disables owner, shows
// it, runs its loop, and destroys it; returns its EndDialog result.
int runModalDialog(HWND dialog, HWND owner);
// The modal owner for a dialog given no parent: the class library's main window.
HWND defaultModalOwner();

// Tests act on a modal dialog while its loop has nothing to do: the handler is called each time
// the loop is about to wait, with the dialog that runs.
using ModalIdleHandler = std::function<void(HWND dialog)>;
void setModalIdleHandler(ModalIdleHandler handler);

// Converts dialog units of the dialog's font to pixels.
RECT dialogUnitsToPixels(const DialogState& state, int x, int y, int cx, int cy);
// The base units of a font on the screen (the system font for NULL).
SIZE fontBaseUnits(HFONT font);

// For the templates that the window system and the common dialogs build for themselves.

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

// The state a dialog keeps on its window under prop: taken from WM_INITDIALOG's lParam,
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

}  // namespace platform::user
