#pragma once
// What every control shares: the class registration, the per-window records, and the rules for
// pressing, capture, focus, enabling and the default push button, kept in one place so that each
// control's own code only says what is particular to it.

#include "platform/user/dialog.h"

// std
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::user {

// Registers STATIC, BUTTON, EDIT, LISTBOX, COMBOBOX and the dialog class once; every entry point
// that can create a control calls it.
void ensureControlClasses();

// Window procedures of the classes, for the registration.
LRESULT staticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT buttonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT editProc(HWND, UINT, WPARAM, LPARAM);
LRESULT listBoxProc(HWND, UINT, WPARAM, LPARAM);
LRESULT comboBoxProc(HWND, UINT, WPARAM, LPARAM);

// The records of one control class by window. A handler holds its record through a shared
// pointer, so a window destroyed inside its own message leaves the record valid until the
// handler returns.
template <class T>
class ControlStore {
public:
    std::shared_ptr<T> get(HWND hwnd) const {
        auto it = m_records.find(WORD(hwnd));
        return it == m_records.end() ? nullptr : it->second;
    }
    std::shared_ptr<T> create(HWND hwnd) {
        auto record = std::make_shared<T>();
        m_records[WORD(hwnd)] = record;
        return record;
    }
    void destroy(HWND hwnd) { m_records.erase(WORD(hwnd)); }

private:
    std::unordered_map<WORD, std::shared_ptr<T>> m_records;
};

template <class T>
ControlStore<T>& controlStore() {
    static ControlStore<T> s_store;
    return s_store;
}

// The life of a control's record around its window procedure: made at WM_NCCREATE, dropped at
// WM_NCDESTROY; a message with no record (before WM_NCCREATE, or the WM_NCDESTROY itself) goes
// to DefWindowProc. T may define created(const CREATESTRUCT*) to read the creation parameters
// and destroyed(HWND) to let go of what else it holds for the window.
template <class T>
LRESULT withControlRecord(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                          LRESULT (*handle)(HWND, std::shared_ptr<T>, UINT, WPARAM, LPARAM)) {
    ControlStore<T>& store = controlStore<T>();
    if (message == WM_NCCREATE) {
        std::shared_ptr<T> record = store.create(hwnd);
        if constexpr (requires(T & t, const CREATESTRUCT* cs) { t.created(cs); })
            record->created(reinterpret_cast<const CREATESTRUCT*>(lParam));
    }
    std::shared_ptr<T> record = store.get(hwnd);
    if (!record)
        return DefWindowProc(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        if constexpr (requires(T & t, HWND h) { t.destroyed(h); })
            record->destroyed(hwnd);
        store.destroy(hwnd);
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    return handle(hwnd, std::move(record), message, wParam, lParam);
}

// The state every control keeps for the shared rules.
struct ControlCommon {
    std::string text;  // for controls that keep their text here (static, button)
    HFONT font;        // from WM_SETFONT; null draws with the system font
    bool focused = false;
    bool tracking = false;  // the left button went down on the control and is still held
    bool pressed = false;   // shown pushed: tracking with the pointer inside, or Space held
    bool spaceDown = false;
};

enum ControlTraits : unsigned {
    kKeepsText = 1,   // WM_SETTEXT/WM_GETTEXT answered from ControlCommon::text
    kClickable = 2,   // pressed by the left button or Space, clicked on release inside
    kTakesFocus = 4,  // a press moves the focus to it
};

enum class ControlAction { None, Redraw, Click };

struct ControlResult {
    bool handled = false;
    LRESULT result = 0;
    ControlAction action = ControlAction::None;
};

// The shared rules for one message; the control handles what is left, and does what the
// action asks (Redraw: repaint now, Click: its own click).
ControlResult updateControl(HWND hwnd, ControlCommon& common, unsigned traits, UINT message,
                            WPARAM wParam, LPARAM lParam);

// Sends a notification to the control's parent as Win16 packs it: WM_COMMAND with the id in
// wParam, the control in the low word of lParam and the code in the high word.
void notifyParent(HWND control, WORD code);
// The window that receives a control's notifications: its parent, unless another was set (a
// combo box's drop-down list notifies the combo box).
HWND notifyTarget(HWND control);
void setNotifyTarget(HWND control, HWND target);

// The default push button follows the focus inside a dialog: a focused push button is the
// default; when the focus is elsewhere, the dialog's default identifier is.
void updateDefaultButton(HWND focus);

// The controls of the group that holds control, in order (the group starts at a WS_GROUP control,
// or the first, and ends before the next WS_GROUP control).
std::vector<HWND> groupOf(HWND control);

// A private message that clicks a button as a user would (the dialog keyboard's arrows and
// mnemonics use it).
constexpr UINT kBmClick = 0x00F5;

}  // namespace platform::user
