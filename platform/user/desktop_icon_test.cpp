// A minimised frame on a screen where nothing shows minimised windows: it stays there as its
// icon along the bottom, and a double click on it gives the window back where it was.

#include "platform/testing/session.h"
#include "platform/user/internal/window.h"
#include "platform/user/user.h"

// std
#include <gtest/gtest.h>

namespace platform::user {
namespace {

// The EDIT child gives the frame contents that must vanish while it is an icon. Everything else
// goes to DefWindowProc, whose icon handling is what the tests exercise.
LRESULT frameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE)
        CreateWindow("EDIT", "inside", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 300, 200, hwnd,
                     HMENU(WORD(1)), HINSTANCE(), nullptr);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND makeFrame() {
    WNDCLASS wc{};
    wc.lpfnWndProc = frameProc;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
    // A system colour in its index + 1 form, which DefWindowProc turns into a brush when it erases
    // the frame.
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "IconFrame";
    RegisterClass(&wc);
    HWND frame = CreateWindow("IconFrame", "Iconic frame", WS_OVERLAPPEDWINDOW, 100, 80, 400, 300,
                              HWND(), HMENU(), HINSTANCE(), nullptr);
    ShowWindow(frame, SW_SHOWNORMAL);
    return frame;
}

TEST(DesktopIcon, AMinimisedFrameStaysOnTheScreenAsItsIconAndADoubleClickRestoresIt) {
    testing::SessionOptions options;
    // Without a window manager nobody else shows minimised windows, so the frame has to draw its
    // own icon.
    options.windowManager = false;
    testing::Session session(options);
    HWND frame = makeFrame();
    ASSERT_TRUE(session.runUntilIdle());
    // Taken before minimising, as the rectangle that the double click has to bring back.
    RECT normal;
    GetWindowRect(frame, &normal);

    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(IsIconic(frame));
    EXPECT_TRUE(IsWindowVisible(frame));
    RECT icon;
    GetWindowRect(frame, &icon);
    const SIZE screen = session.host().screenSize();
    EXPECT_EQ(icon.bottom, screen.cy) << "the icon stands at the bottom of the screen";
    EXPECT_EQ(icon.left, 0);
    // The icon's cell is 76 wide, against 400 for the open frame, so this tells the two apart
    // without fixing the exact width.
    EXPECT_LT(icon.right - icon.left, 100);
    // The icon itself is drawn where the surface is, the window's contents are not.
    const int cx = GetSystemMetrics(SM_CXICON);
    int ink = 0;
    // Counts the pixels that differ from the desktop colour in the top 40 rows. With a 32-pixel
    // icon these are the upper margin, the icon and the margin below it: 4 + 32 + 4.
    for (int y = icon.top; y < icon.top + 40; ++y)
        for (int x = icon.left; x < icon.right; ++x)
            ink += session.screenPixel(POINT{x, y}) != GetSysColor(COLOR_BACKGROUND);
    // An icon of 32 by 32 must leave more than 128 such pixels, an eighth of its area, so
    // transparent parts are allowed for.
    EXPECT_GT(ink, cx * cx / 8) << "no icon on the screen";
    EXPECT_TRUE(testing::screenIsFullRepaint(session));

    // 20 pixels down is the middle row of a 32-pixel icon below its margin of 4. The hit test
    // reports this point as the caption, so the double click acts as one on a title bar.
    session.doubleClick(POINT{(icon.left + icon.right) / 2, icon.top + 20});
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_FALSE(IsIconic(frame));
    RECT back;
    GetWindowRect(frame, &back);
    EXPECT_TRUE(EqualRect(&back, &normal));
    EXPECT_EQ(GetActiveWindow(), frame);
    EXPECT_TRUE(testing::screenIsFullRepaint(session));
}

// The default session has a window manager. Minimising then leaves the frame's rectangle alone and
// takes its surface off the screen, where the other test expects an icon.
TEST(DesktopIcon, WithAWindowManagerTheMinimisedFrameLeavesTheScreenToIt) {
    testing::Session session;
    HWND frame = makeFrame();
    ASSERT_TRUE(session.runUntilIdle());
    RECT normal;
    GetWindowRect(frame, &normal);
    ShowWindow(frame, SW_MINIMIZE);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(IsIconic(frame));
    RECT now;
    GetWindowRect(frame, &now);
    EXPECT_TRUE(EqualRect(&now, &normal)) << "the host shows it; its rectangle stays";
    EXPECT_EQ(session.host().surfaceAt(POINT{normal.left + 50, normal.top + 50}), 0u);

    // The host gives it back (a task bar), and later minimises it again itself.
    Window* w = findWindow(frame);
    ASSERT_TRUE(w && w->top);
    const SurfaceId surface = w->top->surface;
    const HeadlessDriver::SurfaceInfo* info = session.host().surface(surface);
    ASSERT_TRUE(info);
    // Both must hold together: the surface is minimised and yet still shown, since hiding it would
    // make the host drop it.
    EXPECT_TRUE(info->minimized);
    EXPECT_TRUE(info->shown) << "a surface taken off the screen is forgotten by the host";
    // The last argument is the minimised state as the host reports it. The window must follow it
    // in both directions without any call to ShowWindow: false here restores it, true further down
    // minimises it again.
    session.host().hostState(surface, false, false);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_EQ(session.host().surfaceAt(POINT{normal.left + 50, normal.top + 50}), surface);
    EXPECT_TRUE(testing::screenIsFullRepaint(session)) << "given back by the host";
    session.host().hostState(surface, false, true);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(IsIconic(frame));
}

}  // namespace
}  // namespace platform::user
