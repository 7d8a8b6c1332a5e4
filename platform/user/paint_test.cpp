#include "platform/user/test_windows.h"

// std
#include <set>

#include "platform/user/internal/window.h"

namespace platform::user::test {
namespace {

using ::testing::ElementsAre;

class PaintTest : public ::testing::Test, public Fixture {
protected:
    // Paints the client area in horizontal bands of 10 pixels, each its own colour.
    static COLORREF band(int y) { return RGB((y / 10) * 20 % 256, 100, 200 - (y / 10) * 10); }
    void paintBands() {
        recorder().handler = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT)
                return std::nullopt;
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            RECT rc;
            GetClientRect(h, &rc);
            for (int y = 0; y < rc.bottom; y += 10) {
                HBRUSH b = CreateSolidBrush(band(y));
                RECT r{0, y, rc.right, y + 10};
                FillRect(dc, &r, b);
                DeleteObject(b);
            }
            EndPaint(h, &ps);
            return 0;
        };
    }
};

TEST_F(PaintTest, HandlerThatNeverBeginsPaintingIsNotAskedAgainAndItsFrameIsDrawn) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 200, 100}, WS_CHILD | WS_VISIBLE | WS_CAPTION);
    ASSERT_TRUE(session.runUntilIdle());
    recorder().handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_PAINT)
            return 0;
        return std::nullopt;
    };
    // Through the message loop, and at once through UpdateWindow.
    int width = 200;
    for (bool viaUpdateWindow : {false, true}) {
        SCOPED_TRACE(viaUpdateWindow ? "UpdateWindow" : "message loop");
        recorder().log.clear();
        width += 20;
        SetWindowPos(view, HWND(), 0, 0, width, 110, SWP_NOMOVE | SWP_NOZORDER);
        if (viaUpdateWindow)
            UpdateWindow(view);
        ASSERT_TRUE(session.runUntilIdle());
        // Once each: the frame is drawn, and nothing asks again.
        EXPECT_THAT(recorder().only({WM_NCPAINT, WM_PAINT}, view),
                    ::testing::UnorderedElementsAre(UINT(WM_PAINT), UINT(WM_NCPAINT)));
    }
}

TEST_F(PaintTest, WindowsHiddenBehindOthersAreNotAskedToPaintWhatTheyCannotShow) {
    // A stack of children on one rectangle, as maximised documents are: taking the top one
    // away shows the next, and only that one has anything to paint; the area a window covers
    // is not handed on to those beneath it.
    HWND top = frame(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    std::vector<HWND> stack;
    for (int i = 0; i < 40; ++i)
        stack.push_back(child(top, {10, 10, 210, 160}, WS_CHILD | WS_VISIBLE, "Rec", WORD(i)));
    HWND beside = child(top, {220, 10, 300, 160});
    ASSERT_TRUE(session.runUntilIdle());
    recorder().log.clear();
    // The last created is beneath the others here; the first is on top.
    HWND upper = GetWindow(top, GW_CHILD);
    HWND next = GetWindow(upper, GW_HWNDNEXT);
    DestroyWindow(upper);
    ASSERT_TRUE(session.runUntilIdle());
    std::set<WORD> painted;
    for (const Logged& l : recorder().of(WM_PAINT)) painted.insert(WORD(l.hwnd));
    EXPECT_TRUE(painted.count(WORD(next))) << "the window it uncovered";
    EXPECT_FALSE(painted.count(WORD(beside))) << "a window it never covered";
    size_t hidden = 0;
    for (HWND h : stack) hidden += h != upper && h != next && painted.count(WORD(h));
    EXPECT_EQ(hidden, 0u) << "windows still covered were asked to paint";
    EXPECT_TRUE(testing::screenIsFullRepaint(session));
}

// Windows waiting for a paint are asked in the order of the tree, whatever order they were
// invalidated in: top-levels topmost first, each parent before its children, siblings
// topmost first; hidden ones wait. With so many waiting, the order is the same.
TEST_F(PaintTest, WaitingWindowsPaintParentsFirstAndSiblingsTopmostFirst) {
    constexpr DWORD kClipping = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    HWND back = frame(500, 100, 200, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND top = frame(100, 100, 400, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    // Children are created beneath their elder siblings.
    HWND a = child(top, {0, 0, 100, 100}, kClipping);
    HWND a1 = child(a, {0, 0, 40, 40});
    HWND a2 = child(a, {50, 0, 90, 40});
    HWND b = child(top, {0, 110, 100, 200}, WS_CHILD | WS_CLIPCHILDREN);
    HWND b1 = child(b, {0, 0, 40, 40});
    HWND c = child(top, {110, 0, 300, 250}, kClipping);
    std::vector<HWND> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(
            child(c, {(i % 8) * 20, (i / 8) * 20, (i % 8) * 20 + 18, (i / 8) * 20 + 18}));
    HWND back1 = child(back, {0, 0, 50, 50});
    ASSERT_TRUE(session.runUntilIdle());

    struct Case {
        const char* name;
        std::vector<HWND> invalidated;
        std::vector<HWND> painted;
    };
    std::vector<HWND> allOfThem{c};
    allOfThem.insert(allOfThem.end(), many.begin(), many.end());
    std::vector<HWND> manyBackwards(allOfThem.rbegin(), allOfThem.rend());
    manyBackwards.insert(manyBackwards.begin(), a2);
    std::vector<HWND> allInOrder{a2};
    allInOrder.insert(allInOrder.end(), allOfThem.begin(), allOfThem.end());
    const Case cases[] = {
        {"grandchildren before a parent", {many[3], a2, top}, {top, a2, many[3]}},
        {"children before their parent", {a2, a1, a}, {a, a1, a2}},
        {"across top-levels", {back1, c, a1}, {a1, c, back1}},
        {"a hidden branch waits", {b1, c, b}, {c}},
        {"more than can be ordered one by one", manyBackwards, allInOrder},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (HWND h : k.invalidated) InvalidateRect(h, nullptr, FALSE);
        recorder().log.clear();
        ASSERT_TRUE(session.runUntilIdle());
        std::vector<HWND> painted;
        for (const Logged& l : recorder().of(WM_PAINT)) painted.push_back(l.hwnd);
        EXPECT_EQ(painted, k.painted);
    }

    // The hidden branch painted once shown; a message loop for one window takes its own.
    recorder().log.clear();
    ShowWindow(b, SW_SHOW);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_FALSE(recorder().of(WM_PAINT, b1).empty());
    InvalidateRect(a1, nullptr, FALSE);
    InvalidateRect(many[7], nullptr, FALSE);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, c, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, many[7]);
    ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, a1);
}

TEST_F(PaintTest, EraseOnlyWhereAskedFor) {
    HWND top = frame();
    HWND view = child(top, {0, 0, 200, 100});
    ASSERT_TRUE(session.runUntilIdle());

    struct Case {
        const char* name;
        BOOL erase;
        std::vector<UINT> expected;
    };
    const Case cases[] = {
        {"without erasing", FALSE, {WM_PAINT}},
        // Erasing happens inside BeginPaint, before the handler draws anything.
        {"with erasing", TRUE, {WM_PAINT, WM_ERASEBKGND}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().log.clear();
        RECT rc{10, 10, 30, 30};
        InvalidateRect(view, &rc, c.erase);
        ASSERT_TRUE(session.runUntilIdle());
        EXPECT_EQ(recorder().only({WM_ERASEBKGND, WM_PAINT}, view), c.expected);
    }

    // Two invalidations, only one asking for erasing: the erase DC covers only that one,
    // the paint covers both.
    RECT clipDuringErase{}, paintRect{};
    recorder().handler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (h == view && m == WM_ERASEBKGND)
            GetClipBox(HDC(WORD(w)), &clipDuringErase);
        if (h == view && m == WM_PAINT) {
            PAINTSTRUCT ps;
            BeginPaint(h, &ps);
            paintRect = ps.rcPaint;
            EndPaint(h, &ps);
            return 0;
        }
        return std::nullopt;
    };
    RECT noErase{0, 0, 20, 20}, withErase{50, 50, 70, 60};
    InvalidateRect(view, &noErase, FALSE);
    InvalidateRect(view, &withErase, TRUE);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(clipDuringErase.left, 50);
    EXPECT_EQ(clipDuringErase.top, 50);
    EXPECT_EQ(clipDuringErase.right, 70);
    EXPECT_EQ(clipDuringErase.bottom, 60);
    EXPECT_EQ(paintRect.left, 0);
    EXPECT_EQ(paintRect.bottom, 60);
}

TEST_F(PaintTest, ClassBrushOfASystemColourFillsTheBackground) {
    registerRecordingClass("Face", 0, COLOR_BTNFACE + 1);
    HWND top = frame();
    HWND panel = child(top, {0, 0, 50, 50}, WS_CHILD | WS_VISIBLE, "Face");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(platform::testing::pixelIs(session, panel, {25, 25}, RGB(192, 192, 192)));
    EXPECT_TRUE(platform::testing::pixelIs(session, top, {60, 60}, RGB(255, 255, 255)));
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnce) {
    HWND top = frame();
    ASSERT_TRUE(session.runUntilIdle());
    recorder().log.clear();
    UpdateWindow(top);
    EXPECT_TRUE(recorder().of(WM_PAINT, top).empty());  // nothing invalid: nothing sent

    RECT rc{5, 6, 25, 16};
    InvalidateRect(top, &rc, FALSE);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(top, &update, FALSE));
    EXPECT_EQ(update.left, 5);
    EXPECT_EQ(update.bottom, 16);
    UpdateWindow(top);
    EXPECT_EQ(recorder().of(WM_PAINT, top).size(), 1u);  // synchronously, inside UpdateWindow
    EXPECT_FALSE(GetUpdateRect(top, &update, FALSE));

    InvalidateRect(top, &rc, FALSE);
    ValidateRect(top, nullptr);
    recorder().log.clear();
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_TRUE(recorder().of(WM_PAINT, top).empty());
}

TEST_F(PaintTest, PaintComesAfterPostedMessages) {
    HWND top = frame();
    ASSERT_TRUE(session.runUntilIdle());
    InvalidateRect(top, nullptr, FALSE);
    PostMessage(top, WM_USER, 0, 0);
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_USER));
    ASSERT_TRUE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.message, UINT(WM_PAINT));
    DispatchMessage(&msg);
    PostQuitMessage(3);
    EXPECT_FALSE(GetMessage(&msg, HWND(), 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(PaintTest, HandlerThatNeverPaintsDoesNotLoop) {
    recorder().handler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        return m == WM_PAINT ? std::optional<LRESULT>(0) : std::nullopt;
    };
    frame();
    EXPECT_TRUE(session.runUntilIdle(1000));
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesOnlyTheStrip) {
    HWND top = frame(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    paintBands();
    ASSERT_TRUE(session.runUntilIdle());
    ASSERT_TRUE(platform::testing::pixelIs(session, top, {5, 45}, band(45)));

    // A pending invalid rectangle moves with the pixels.
    RECT pending{0, 100, 50, 110};
    InvalidateRect(top, &pending, FALSE);
    RECT area{0, 0, 300, 200};
    ScrollWindow(top, 0, -20, &area, nullptr);
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, rgn, FALSE);
    EXPECT_TRUE(PtInRegion(rgn, 10, 85));     // the pending rectangle, now 20 higher
    EXPECT_FALSE(PtInRegion(rgn, 10, 105));   // no longer where it was
    EXPECT_TRUE(PtInRegion(rgn, 150, 185));   // the uncovered strip
    EXPECT_FALSE(PtInRegion(rgn, 150, 175));  // moved pixels stay valid
    EXPECT_FALSE(PtInRegion(rgn, 150, 205));  // outside the scrolled rectangle
    DeleteObject(rgn);

    // Before repainting, the backing store shows the moved pixels.
    EXPECT_EQ(session.backingPixel(top, {150, 45}), band(65));
    EXPECT_EQ(session.backingPixel(top, {150, 210}), band(210));  // outside: untouched
    recorder().log.clear();
    ASSERT_TRUE(session.runUntilIdle());
    // The strip is erased and repainted; what lies outside is not painted again.
    EXPECT_THAT(recorder().only({WM_ERASEBKGND, WM_PAINT}, top),
                ElementsAre(WM_PAINT, WM_ERASEBKGND));
    EXPECT_TRUE(platform::testing::pixelIs(session, top, {150, 45}, band(65)));
    EXPECT_TRUE(platform::testing::pixelIs(session, top, {150, 185}, band(185)));
}

TEST_F(PaintTest, ScrolledBitsLandOutsideTheScrollRectangleWithoutAClip) {
    // Scrolling up by 20 the rectangle that starts 20 below the top, as a view does that
    // leaves out what would leave the window: the bits land from the top, and only the strip
    // at the bottom of the rectangle is left to repaint.
    HWND top = frame(0, 0, 300, 300, WS_POPUP | WS_VISIBLE);
    paintBands();
    ASSERT_TRUE(session.runUntilIdle());
    RECT area{0, 20, 300, 200};
    ScrollWindow(top, 0, -20, &area, nullptr);
    EXPECT_EQ(session.backingPixel(top, {150, 5}), band(25));
    EXPECT_EQ(session.backingPixel(top, {150, 175}), band(195));
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(top, rgn, FALSE);
    EXPECT_FALSE(PtInRegion(rgn, 150, 5));
    EXPECT_FALSE(PtInRegion(rgn, 150, 175));
    EXPECT_TRUE(PtInRegion(rgn, 150, 185));
    EXPECT_FALSE(PtInRegion(rgn, 150, 205));
    DeleteObject(rgn);

    // With a clip rectangle, nothing outside it is read or written.
    ASSERT_TRUE(session.runUntilIdle());
    RECT clip{0, 20, 300, 200};
    ScrollWindow(top, 0, -20, &area, &clip);
    EXPECT_EQ(session.backingPixel(top, {150, 5}), band(25));   // as the first scroll left it
    EXPECT_EQ(session.backingPixel(top, {150, 25}), band(65));  // what the first one moved to 45
    ASSERT_TRUE(session.runUntilIdle());
}

TEST_F(PaintTest, ChildrenUnderAnInvalidParentRepaintUnlessClipped) {
    for (bool clip : {false, true}) {
        SCOPED_TRACE(clip ? "WS_CLIPCHILDREN" : "default");
        HWND top = frame(0, 0, 300, 300, WS_POPUP | WS_VISIBLE | (clip ? WS_CLIPCHILDREN : 0));
        HWND kid = child(top, {10, 10, 60, 60});
        ASSERT_TRUE(session.runUntilIdle());
        recorder().log.clear();
        InvalidateRect(top, nullptr, TRUE);
        ASSERT_TRUE(session.runUntilIdle());
        EXPECT_EQ(recorder().of(WM_PAINT, kid).empty(), clip);
        // Parents paint before their children.
        if (!clip) {
            EXPECT_THAT(recorder().only({WM_PAINT}), ElementsAre(WM_PAINT, WM_PAINT));
        }
        DestroyWindow(top);
    }
}

TEST_F(PaintTest, ScreenDcAnswersTheScreensMetrics) {
    platform::testing::SessionOptions o;
    o.dpi = 120;
    o.screen = SIZE{800, 600};
    platform::testing::Session s(o);
    HDC dc = GetDC(HWND());
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 120);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 600);
    EXPECT_EQ(ReleaseDC(HWND(), dc), 1);
}

// A window that computes its own frame and paints it through a window DC: 16 pixels left
// and right, 4 at the top, 3 at the bottom, a button-face band with a line along its top.
LRESULT statusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case WM_NCCALCSIZE: {
            RECT& rc = reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0];
            InflateRect(&rc, -16, -3);
            rc.top += 1;
            return 0;
        }
        case WM_NCPAINT: {
            HDC dc = GetWindowDC(h);
            RECT rc;
            GetWindowRect(h, &rc);
            int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
            HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
            HBRUSH old = SelectObject(dc, face);
            PatBlt(dc, 0, 1, cx, 3, PATCOPY);
            PatBlt(dc, 0, cy - 3, cx, 3, PATCOPY);
            PatBlt(dc, 0, 3, 16, cy - 3, PATCOPY);
            PatBlt(dc, cx - 16, 3, 16, cy - 3, PATCOPY);
            SelectObject(dc, old);
            HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWFRAME));
            HPEN oldPen = SelectObject(dc, pen);
            MoveTo(dc, 0, 0);
            LineTo(dc, cx, 0);
            SelectObject(dc, oldPen);
            DeleteObject(pen);
            DeleteObject(face);
            ReleaseDC(h, dc);
            return 0;
        }
        default:
            return DefWindowProc(h, m, w, l);
    }
}

TEST_F(PaintTest, WindowPaintingItsOwnFrame) {
    WNDCLASS wc{};
    wc.lpfnWndProc = statusProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "OwnFrame";
    ASSERT_TRUE(RegisterClass(&wc));
    HWND top = frame(0, 0, 400, 300, WS_POPUP | WS_VISIBLE);
    HWND status = CreateWindow("OwnFrame", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 200, 300, 24,
                               top, HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(session.runUntilIdle());

    RECT client;
    GetClientRect(status, &client);
    EXPECT_EQ(client.right, 300 - 32);
    EXPECT_EQ(client.bottom, 24 - 7);
    POINT origin{0, 0};
    ClientToScreen(status, &origin);
    EXPECT_EQ(origin.x, 20 + 16);
    EXPECT_EQ(origin.y, 200 + 4);

    const COLORREF face = RGB(192, 192, 192);
    POINT at = session.onScreenWindow(status, {150, 0});
    EXPECT_TRUE(platform::testing::screenPixelIs(session, at, RGB(0, 0, 0)));  // the top line
    for (POINT p : {POINT{150, 2}, POINT{5, 12}, POINT{295, 12}, POINT{150, 22}})
        EXPECT_TRUE(
            platform::testing::screenPixelIs(session, session.onScreenWindow(status, p), face))
            << p.x << "," << p.y;
    // The client area is the class background, not the border the style would draw.
    EXPECT_TRUE(platform::testing::pixelIs(session, status, {0, 0}, RGB(255, 255, 255)));
}

// A host that shows the backing store from the memory it made reads it after each present,
// until the core says it will draw: painting, scrolling, the caret and a resize all wait for
// it, and the screen still shows what was drawn.
TEST(HostReadsBackingTest, NothingIsDrawnWhileTheHostReads) {
    testing::SessionOptions options;
    options.hostReadsBacking = true;
    testing::Session session(options);
    recorder() = Recorder{};
    registerRecordingClass("Rec");
    HWND top = CreateWindow("Rec", "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                            HWND(), HMENU(), HINSTANCE(), nullptr);
    HWND view = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, top, HMENU(1),
                             HINSTANCE(), nullptr);
    int shade = 0;
    recorder().handler = [&shade](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_PAINT)
            return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(recorder().log.back().hwnd, &ps);
        for (int y = 0; y < 200; y += 10) {
            HBRUSH b = CreateSolidBrush(RGB((y + shade) % 256, 90, 40));
            RECT r{0, y, 300, y + 10};
            FillRect(dc, &r, b);
            DeleteObject(b);
        }
        EndPaint(recorder().log.back().hwnd, &ps);
        return 0;
    };
    ASSERT_TRUE(session.runUntilIdle());
    ASSERT_EQ(session.host().drawsWhileRead(), 0);

    const std::pair<const char*, std::function<void()>> steps[] = {
        {"repaint", [&] { shade += 30, InvalidateRect(view, nullptr, TRUE), UpdateWindow(view); }},
        {"scroll", [&] { ScrollWindow(view, 0, -10, nullptr, nullptr); }},
        {"caret",
         [&] {
             SetFocus(view);
             CreateCaret(view, HGDIOBJ(), 2, 12);
             ShowCaret(view);
             SetCaretPos(20, 30);
         }},
        {"caret moves", [&] { SetCaretPos(60, 90); }},
        {"resize", [&] { SetWindowPos(top, HWND(), 0, 0, 500, 380, SWP_NOMOVE | SWP_NOZORDER); }},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        step();
        ASSERT_TRUE(session.runUntilIdle());
        EXPECT_EQ(session.host().drawsWhileRead(), 0);
        for (POINT p : {POINT{5, 5}, POINT{150, 95}, POINT{61, 91}, POINT{299, 199}})
            EXPECT_EQ(session.pixel(view, p), session.backingPixel(view, p)) << p.x << "," << p.y;
    }

    // The check itself: a change made behind the window system's back is seen.
    cairo_t* cr = cairo_create(liveWindow(top)->top->backing);
    cairo_paint(cr);
    cairo_destroy(cr);
    EXPECT_EQ(session.host().drawsWhileRead(), 1);
}

}  // namespace
}  // namespace platform::user::test
