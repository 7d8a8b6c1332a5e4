#pragma once
// For the window core's tests: a window class whose procedure records every message and
// lets a test answer any of them.

#include "platform/testing/session.h"

// std
#include <gmock/gmock.h>
#include "platform/user/user.h"

// std
#include <functional>
#include <optional>
#include <vector>

namespace platform::user::test {

struct Logged {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

struct Recorder {
    std::vector<Logged> log;
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> handler;

    // The messages of the list, in order, for one window (or all windows when hwnd is null).
    std::vector<UINT> only(std::initializer_list<UINT> wanted, HWND hwnd = HWND()) const {
        std::vector<UINT> out;
        for (const Logged& l : log)
            if ((!hwnd || l.hwnd == hwnd) &&
                std::find(wanted.begin(), wanted.end(), l.message) != wanted.end())
                out.push_back(l.message);
        return out;
    }
    std::vector<Logged> of(UINT message, HWND hwnd = HWND()) const {
        std::vector<Logged> out;
        for (const Logged& l : log)
            if (l.message == message && (!hwnd || l.hwnd == hwnd))
                out.push_back(l);
        return out;
    }
};

inline Recorder& recorder() {
    static Recorder r;
    return r;
}

inline LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    recorder().log.push_back(Logged{hwnd, message, wParam, lParam});
    if (recorder().handler)
        if (std::optional<LRESULT> r = recorder().handler(hwnd, message, wParam, lParam))
            return *r;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

inline void registerRecordingClass(LPCSTR name, UINT style = 0, int background = COLOR_WINDOW + 1) {
    WNDCLASS wc{};
    wc.style = style;
    wc.lpfnWndProc = recordingProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(WORD(background));
    wc.lpszClassName = name;
    RegisterClass(&wc);
}

// A session with the recording classes "Rec" and "RecDbl" (double clicks) registered.
struct Fixture {
    testing::Session session;
    Fixture() {
        recorder() = Recorder{};
        registerRecordingClass("Rec");
        registerRecordingClass("RecDbl", CS_DBLCLKS);
    }
    ~Fixture() { recorder() = Recorder{}; }

    HWND frame(int x = 100, int y = 100, int cx = 400, int cy = 300,
               DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return CreateWindow("Rec", "Frame", style, x, y, cx, cy, HWND(), HMENU(), HINSTANCE(),
                            nullptr);
    }
    HWND child(HWND parent, RECT rc, DWORD style = WS_CHILD | WS_VISIBLE, LPCSTR cls = "Rec",
               WORD id = 1) {
        return CreateWindow(cls, "", style, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
                            parent, HMENU(id), HINSTANCE(), nullptr);
    }
};

}  // namespace platform::user::test
