/*
 * Runs a frame window whose child paints numbered lines and scrolls them, as a live subject for
 * window tests. startSample points g_app at the caller's SampleApp before it creates a window,
 * because both window procedures reach their state through that pointer, even during creation.
 * Painting and scrolling share topLine and the cell size measured at WM_CREATE. The SampleApp has
 * to stay in place until stopSample, which destroys the windows before it clears the state.
 */
#include "platform/testing/sample_app.h"

// platform
#include "platform/testing/sample_text.h"

// std
#include <algorithm>
#include <cstdio>

namespace platform::testing {

namespace {

SampleApp* g_app = nullptr;

void scrollLines(HWND h, int n) {
    SampleApp& app = *g_app;
    RECT rc;
    GetClientRect(h, &rc);
    // Whole lines only: a client height of 100 with a 15 pixel cell gives 6, so with 100 lines
    // topLine stops at 94. The inner max keeps the clamp's upper bound at 0 when the text fits the
    // window.
    int visible = rc.bottom / app.cyChar;
    int next = std::clamp(app.topLine + n, 0, std::max(0, app.lineCount - visible));
    if (next == app.topLine)
        return;
    ScrollWindow(h, 0, (app.topLine - next) * app.cyChar, nullptr, nullptr);
    // topLine has to change before UpdateWindow, since the WM_PAINT it brings numbers the
    // uncovered rows from topLine.
    app.topLine = next;
    UpdateWindow(h);
}

LRESULT textProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    SampleApp& app = *g_app;
    switch (m) {
        case WM_CREATE:
            // Returning -1 makes CreateWindow fail, and startSample with it. A cell that passes
            // has a positive height, which the divisions by cyChar rely on.
            return measureSampleCell(h, app.font, &app.cxChar, &app.cyChar) ? 0 : -1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            app.lastPaint = ps.rcPaint;
            ++app.paints;
            HFONT old = SelectObject(dc, app.font);
            paintSampleRows(
                h, dc, ps.rcPaint, app.cyChar, [&app](int row, char* line, size_t size) {
                    return app.topLine + row < app.lineCount
                               ? std::snprintf(line, size, "Line %03d", app.topLine + row)
                               : 0;
                });
            SelectObject(dc, old);
            EndPaint(h, &ps);
            return 0;
        }
        case WM_KEYDOWN:
            if (w == VK_DOWN)
                scrollLines(h, 1);
            else if (w == VK_UP)
                scrollLines(h, -1);
            return 0;
        case WM_VSCROLL:
            if (w == SB_LINEDOWN)
                scrollLines(h, 1);
            else if (w == SB_LINEUP)
                scrollLines(h, -1);
            return 0;
        case WM_LBUTTONDOWN:
            SetFocus(h);
            return 0;
        case WM_SETFOCUS:
            CreateCaret(h, HGDIOBJ(), app.cxChar, app.cyChar);
            SetCaretPos(0, 0);
            ShowCaret(h);
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

LRESULT frameProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    SampleApp& app = *g_app;
    switch (m) {
        case WM_SIZE:
            // The frame can be sized while it is being created, before startSample has made the
            // child.
            if (app.text)
                MoveWindow(app.text, 0, 0, LOWORD(l), HIWORD(l), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (app.text)
                SetFocus(app.text);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProc(h, m, w, l);
    }
}

}  // namespace

bool startSample(SampleApp& app, int cx, int cy) {
    g_app = &app;
    app.font = CreateFont(15, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                          FIXED_PITCH | FF_MODERN, nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "SampleFrame";
    RegisterClass(&wc);
    wc.lpfnWndProc = textProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_IBEAM);
    wc.lpszClassName = "SampleText";
    RegisterClass(&wc);
    app.frame = CreateWindow("SampleFrame", "Sample", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20,
                             cx, cy, HWND(), HMENU(), HINSTANCE(), nullptr);
    if (!app.frame)
        return false;
    RECT rc;
    GetClientRect(app.frame, &rc);
    app.text = CreateWindow("SampleText", "", WS_CHILD | WS_VISIBLE, 0, 0, rc.right, rc.bottom,
                            app.frame, HMENU(1), HINSTANCE(), nullptr);
    if (!app.text)
        return false;
    ShowWindow(app.frame, SW_SHOW);
    return true;
}

void stopSample(SampleApp& app) {
    if (IsWindow(app.frame))
        DestroyWindow(app.frame);
    if (app.font)
        DeleteObject(app.font);
    // Cleared after DestroyWindow, because the window procedures still use the state through g_app
    // while the windows go down.
    app = SampleApp{};
    g_app = nullptr;
}

}  // namespace platform::testing
