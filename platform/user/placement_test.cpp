/*
 * Tests how windows are placed: the rectangles and messages that come from sizing, moving,
 * maximising and minimising, the limit on a top-level's size, coordinate mapping, and system
 * colours. Tests that count messages clear the recorder's log just before the call they check,
 * since the log gathers everything and earlier steps would be counted too. Steps inside a test
 * start from the geometry and state the step before left, so they can't be reordered freely.
 */
#include "platform/user/test_windows.h"

#include "platform/user/internal/window.h"

namespace platform::user::test {
namespace {

class PlacementTest : public ::testing::Test, public Fixture {
protected:
    // Gives screen coordinates with right and bottom exclusive, so a width is right - left. The
    // handle must be a live window, as rc is filled by the call alone.
    static RECT rectOf(HWND h) {
        RECT rc;
        GetWindowRect(h, &rc);
        return rc;
    }
};

TEST_F(PlacementTest, SetWindowPosFlagsAndSizeMessages) {
    HWND top = frame(50, 60, 400, 300);
    HWND kid = child(top, {10, 20, 110, 70});
    recorder().log.clear();
    SetWindowPos(kid, HWND(), 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT rc = rectOf(kid);
    // A child's position is relative to its parent's client area, so the expected left edge is the
    // screen position of top's client origin plus 10, whatever frame top has.
    POINT origin{0, 0};
    ClientToScreen(top, &origin);
    EXPECT_EQ(rc.left, origin.x + 10);
    EXPECT_EQ(rc.right - rc.left, 200);
    auto sizes = recorder().of(WM_SIZE, kid);
    ASSERT_EQ(sizes.size(), 1u);
    // WM_SIZE carries the client size, width in the low word and height in the high one. Expecting
    // the full 200 by 40 means the child has no border of its own.
    EXPECT_EQ(LOWORD(sizes[0].lParam), 200);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 40);
    EXPECT_TRUE(recorder().of(WM_MOVE, kid).empty());

    recorder().log.clear();
    // The size is again 200 by 40, so no WM_SIZE may follow, just one WM_MOVE with the new client
    // position in the parent's coordinates.
    MoveWindow(kid, 30, 40, 200, 40, TRUE);
    EXPECT_TRUE(recorder().of(WM_SIZE, kid).empty());
    auto moves = recorder().of(WM_MOVE, kid);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 30);

    recorder().log.clear();
    // Position, size and order are all kept, so SWP_FRAMECHANGED is the sole reason for a
    // WM_NCCALCSIZE here.
    SetWindowPos(kid, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    EXPECT_EQ(recorder().of(WM_NCCALCSIZE, kid).size(), 1u);

    SetWindowPos(kid, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    EXPECT_FALSE(IsWindowVisible(kid));
    SetWindowPos(kid, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    EXPECT_TRUE(IsWindowVisible(kid));

    HDWP dwp = BeginDeferWindowPos(2);
    // The handle is taken from each return value because the call may hand back a different one.
    // Both windows move in the batch, so the child is checked by its width, not its screen
    // position.
    dwp = DeferWindowPos(dwp, kid, HWND(), 1, 2, 30, 40, SWP_NOZORDER);
    dwp = DeferWindowPos(dwp, top, HWND(), 5, 6, 300, 200, SWP_NOZORDER);
    EXPECT_TRUE(EndDeferWindowPos(dwp));
    EXPECT_EQ(rectOf(top).left, 5);
    EXPECT_EQ(rectOf(kid).right - rectOf(kid).left, 30);
}

TEST_F(PlacementTest, MaximiseMinimiseRestore) {
    HWND top = frame(50, 60, 400, 300);
    recorder().log.clear();
    ShowWindow(top, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(top));
    auto sizes = recorder().of(WM_SIZE, top);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, WPARAM(SIZE_MAXIMIZED));
    RECT rc = rectOf(top);
    // A maximised window may hang its border over the screen's edges, so these are bounds and not
    // exact values.
    EXPECT_LE(rc.left, 0);
    EXPECT_GE(rc.right, 1024);
    WINDOWPLACEMENT wp{};
    ASSERT_TRUE(GetWindowPlacement(top, &wp));
    EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
    // The normal position keeps the rectangle from before maximising: left 50, right 50 + 400 =
    // 450.
    EXPECT_EQ(wp.rcNormalPosition.left, 50);
    EXPECT_EQ(wp.rcNormalPosition.right, 450);

    recorder().log.clear();
    ShowWindow(top, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(top));
    EXPECT_FALSE(IsZoomed(top));
    sizes = recorder().of(WM_SIZE, top);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().wParam, WPARAM(SIZE_MINIMIZED));

    ShowWindow(top, SW_RESTORE);
    EXPECT_FALSE(IsIconic(top));
    rc = rectOf(top);
    // These are the edges the frame was created with; the bottom is 60 + 300 = 360.
    EXPECT_EQ(rc.left, 50);
    EXPECT_EQ(rc.bottom, 360);
}

// A rectangle from a settings file can be anything; a top-level window, and with it its backing
// store, is never larger than the screen with its sizing border.
TEST_F(PlacementTest, TopLevelWindowsAreHeldToTheScreenAndItsBorder) {
    // There is a sizing border on both sides of an axis, hence twice the frame metric.
    const int cxMost = GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME);
    const int cyMost = GetSystemMetrics(SM_CYSCREEN) + 2 * GetSystemMetrics(SM_CYFRAME);
    auto backingSize = [](HWND h) {
        cairo_surface_t* s = liveWindow(h)->top->backing;
        return SIZE{cairo_image_surface_get_width(s), cairo_image_surface_get_height(s)};
    };
    auto expectSize = [&](HWND h, int cx, int cy, const char* step) {
        RECT rc = rectOf(h);
        EXPECT_EQ(rc.right - rc.left, cx) << step;
        EXPECT_EQ(rc.bottom - rc.top, cy) << step;
        EXPECT_EQ(backingSize(h).cx, cx) << step;
        EXPECT_EQ(backingSize(h).cy, cy) << step;
    };
    HWND top = frame(0, 0, 30000, 30000);
    expectSize(top, cxMost, cyMost, "created");
    // Width alone is over the limit; the height of 500 must come through unchanged, so the axes
    // are held separately.
    SetWindowPos(top, HWND(), 0, 0, 40000, 500, SWP_NOZORDER | SWP_NOMOVE);
    expectSize(top, cxMost, 500, "sized");
    MoveWindow(top, -5000, -5000, 600, 400, TRUE);
    expectSize(top, 600, 400, "smaller ones are kept");
    EXPECT_EQ(rectOf(top).left, -5000) << "only the size is held";

    // Children are clipped by their top-level, not held.
    HWND kid = child(top, {0, 0, 5000, 5000});
    EXPECT_EQ(rectOf(kid).right - rectOf(kid).left, 5000);
}

TEST_F(PlacementTest, CoordinateMappingThroughNestedChildren) {
    // A popup without caption or border has its client origin at its window origin, so the sums
    // below start at exactly 100.
    HWND top = frame(100, 100, 400, 300, WS_POPUP | WS_VISIBLE);
    HWND a = child(top, {10, 20, 200, 200});
    HWND b = child(a, {5, 7, 50, 50});
    POINT pt{1, 2};
    ClientToScreen(b, &pt);
    EXPECT_EQ(pt.x, 100 + 10 + 5 + 1);
    EXPECT_EQ(pt.y, 100 + 20 + 7 + 2);
    ScreenToClient(b, &pt);
    EXPECT_EQ(pt.x, 1);
    POINT pts[1] = {{0, 0}};
    // Mapping to top adds the offsets of b and a but not top's place on the screen: 10 + 5 = 15
    // and 20 + 7 = 27.
    MapWindowPoints(b, top, pts, 1);
    EXPECT_EQ(pts[0].x, 15);
    EXPECT_EQ(pts[0].y, 27);
    // b starts at (115, 127) on the screen, so this point is one pixel inside it. The search goes
    // down to the innermost window, while ChildWindowFromPoint below stops at direct children and
    // gives a for the same spot.
    EXPECT_EQ(WindowFromPoint(POINT{100 + 16, 100 + 28}), b);
    EXPECT_EQ(ChildWindowFromPoint(top, POINT{16, 28}), a);
}

TEST_F(PlacementTest, SystemColoursAndTheirChange) {
    struct Row {
        int index;
        COLORREF value;
    };
    const Row rows[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},        {COLOR_BTNFACE, RGB(192, 192, 192)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},         {COLOR_ACTIVECAPTION, RGB(0, 0, 128)},
        {COLOR_WINDOWTEXT, RGB(0, 0, 0)},          {COLOR_BTNSHADOW, RGB(128, 128, 128)},
        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_BTNTEXT, RGB(0, 0, 0)}};
    for (const Row& r : rows) EXPECT_EQ(GetSysColor(r.index), r.value) << "index " << r.index;

    // A background given as a colour index plus one names the system colour itself, so erasing
    // after a change picks up the new value.
    registerRecordingClass("Face", 0, COLOR_BTNFACE + 1);
    HWND top = CreateWindow("Face", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    // Painting is finished in the old colour first, so the green pixel at the end can come only
    // from a repaint caused by the change.
    ASSERT_TRUE(session.runUntilIdle());
    recorder().log.clear();
    int index = COLOR_BTNFACE;
    COLORREF green = RGB(0, 160, 0);
    SetSysColors(1, &index, &green);
    EXPECT_EQ(recorder().of(WM_SYSCOLORCHANGE, top).size(), 1u);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(platform::testing::pixelIs(session, top, {50, 50}, green));
}

}  // namespace
}  // namespace platform::user::test
