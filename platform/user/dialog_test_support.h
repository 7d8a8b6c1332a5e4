#pragma once
// For the dialog and control tests: a headless session with a resource script, a dialog
// procedure that records the notifications it gets, and modal runs that a test drives with
// queued input and inspects while the dialog's loop is idle.

// platform
#include "platform/testing/session.h"
#include "platform/user/detail/control.h"
#include "platform/user/internal/dialog_state.h"
#include "platform/user/internal/window.h"
#include "platform/user/dialog.h"
#include "platform/user/resource.h"

// std
#include <functional>
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace platform::user::test {

struct Note {
    HWND dialog;
    WORD id;
    WORD code;
    bool operator==(const Note&) const = default;
};

class DialogFixture {
public:
    explicit DialogFixture(const std::string& script = {}) {
        s_current = this;
        ensureControlClasses();
        if (!script.empty()) {
            char error[256] = "";
            EXPECT_TRUE(RegisterResourceScript(script.c_str(), DWORD(script.size()), nullptr, 0,
                                               error, sizeof error))
                << error;
        }
    }
    virtual ~DialogFixture() {
        setModalIdleHandler(nullptr);
        s_current = nullptr;
    }

    testing::Session session;
    std::vector<Note> notes;
    // Answers a message before the recording procedure does (for WM_INITDIALOG and the like).
    std::function<std::optional<BOOL>(HWND, UINT, WPARAM, LPARAM)> handler;

    static BOOL recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        DialogFixture* f = s_current;
        if (!f)
            return FALSE;
        if (message == WM_COMMAND)
            f->notes.push_back(Note{dialog, LOWORD(wParam), HIWORD(lParam)});
        if (f->handler)
            if (std::optional<BOOL> r = f->handler(dialog, message, wParam, lParam))
                return *r;
        // Buttons end the run with their identifier, as most dialogs do.
        if (message == WM_COMMAND && HIWORD(lParam) == BN_CLICKED &&
            (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
            EndDialog(dialog, LOWORD(wParam));
            return TRUE;
        }
        return message == WM_INITDIALOG;
    }

    // A modal run of a template; step is called each time the dialog's loop (or a nested one)
    // has nothing left to do, with the step number and the dialog that runs. A run that goes
    // idle too often without ending fails and is ended with -2.
    int runModal(LPCSTR templateName, HWND parent,
                 std::function<void(int step, HWND dialog)> step = nullptr) {
        int count = 0;
        setModalIdleHandler([&](HWND dialog) {
            if (++count > 40) {
                ADD_FAILURE() << "the dialog did not end";
                EndDialog(dialog, -2);
                return;
            }
            if (step)
                step(count, dialog);
            else
                EndDialog(dialog, -3);
        });
        int r = DialogBoxParam(GetAppInstance(), templateName, parent, recordingProc, 0);
        setModalIdleHandler(nullptr);
        return r;
    }

    // A modal run answered by the chords in keys ("Tab Tab Enter"), one for each time the loop
    // goes idle; -3 when the dialog is still there after the last.
    int runModalKeys(LPCSTR templateName, HWND parent, const std::string& keys) {
        std::vector<std::string> chords;
        for (size_t start = 0; start < keys.size();) {
            size_t end = keys.find(' ', start);
            chords.push_back(
                keys.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? keys.size() : end + 1;
        }
        return runModal(templateName, parent, [&](int step, HWND dialog) {
            if (size_t(step) <= chords.size())
                session.press(chords[size_t(step) - 1]);
            else
                EndDialog(dialog, -3);
        });
    }

    // Notifications of one control, in order.
    std::vector<WORD> codesOf(WORD id) const {
        std::vector<WORD> out;
        for (const Note& n : notes)
            if (n.id == id)
                out.push_back(n.code);
        return out;
    }

    static SurfaceId surfaceOf(HWND topLevel) {
        Window* w = findWindow(topLevel);
        return w && w->top ? w->top->surface : 0;
    }

private:
    static inline DialogFixture* s_current = nullptr;
};

// A frame window for owners, of a class that does nothing of its own.
inline HWND makeOwner(int x = 100, int y = 100, int cx = 500, int cy = 400) {
    WNDCLASS wc{};
    if (!GetClassInfo(HINSTANCE(), "TestOwner", &wc)) {
        wc.lpfnWndProc = DefWindowProc;
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "TestOwner";
        RegisterClass(&wc);
    }
    return CreateWindow("TestOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, cx, cy,
                        HWND(), HMENU(), HINSTANCE(), nullptr);
}

inline int idOf(HWND control) {
    return control ? GetDlgCtrlID(control) : -1;
}

inline std::string textOf(HWND hwnd) {
    char buffer[1024];
    GetWindowText(hwnd, buffer, sizeof buffer);
    return buffer;
}

}  // namespace platform::user::test
