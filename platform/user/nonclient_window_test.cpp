// The standard frame and scroll bar on real windows of the headless screen, worked with the
// mouse as a user would.

#include "platform/user/detail/nonclient.h"

// platform
#include "platform/driver/headless/headless_driver.h"
#include "platform/user/detail/nonclient_metrics.h"
#include "platform/user/detail/nonclient_state.h"
#include "platform/user/internal/queue.h"
#include "platform/user/detail/scrollbar_layout.h"

// std
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace platform::user {
namespace {

using namespace metrics;

// One message as the window procedure received it. low and high are the signed halves of lParam:
// the position for WM_VSCROLL, or width and height for WM_SIZE.
struct Logged {
    UINT message;
    WPARAM wParam;
    int low;
    int high;
};

// Sets up a headless screen and one window class for each test. Input from press, release and the
// driver waits in the queue until pump dispatches it, so a test usually queues a whole gesture
// first and then pumps.
class NonClientWindow : public ::testing::Test {
protected:
    // A window procedure is a plain function without an object, so it finds the running test
    // through this pointer.
    static NonClientWindow* s_current;

    void SetUp() override {
        s_current = this;
        auto headless = std::make_unique<HeadlessDriver>();
        // The driver is handed over by the move, and this pointer just borrows it for sending
        // input and reading pixels. It must not be used after setDriver(nullptr).
        m_driver = headless.get();
        setDriver(std::move(headless));
        WNDCLASS wc{};
        wc.lpfnWndProc = &NonClientWindow::proc;
        wc.hInstance = GetAppInstance();
        wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
        wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
        wc.lpszClassName = "NcTest";
        RegisterClass(&wc);
    }

    void TearDown() override {
        // Destroying a frame also destroys its children, and frames come before their views in the
        // list, so a later handle may already be gone.
        for (HWND h : m_windows)
            if (IsWindow(h))
                DestroyWindow(h);
        pump();
        resetQueue();
        // A class cannot be unregistered while windows of it exist, so this follows their
        // destruction. The driver is removed after that, and s_current last, as messages sent
        // until then still reach proc.
        UnregisterClass("NcTest", GetAppInstance());
        setDriver(nullptr);
        s_current = nullptr;
    }

    static LRESULT proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        NonClientWindow* self = s_current;
        // Logged before the hook runs, so a message that the hook answers itself is still
        // recorded. Nested messages appear in the order in which they arrive.
        if (self && (message == WM_VSCROLL || message == WM_SIZE || message == WM_SYSCOMMAND))
            self->m_log.push_back({message, wParam, short(LOWORD(lParam)), short(HIWORD(lParam))});
        if (self && self->m_hook) {
            LRESULT result = 0;
            // A hook that returns true has handled the message and result is the reply. With false
            // the message goes on to the default handling, so a hook can also just watch.
            if (self->m_hook(hwnd, message, wParam, lParam, result))
                return result;
        }
        return DefWindowProc(hwnd, message, wParam, lParam);
    }

    HWND create(DWORD style, int x, int y, int w, int h, HWND parent = HWND(), LPCSTR title = "") {
        HWND hwnd = CreateWindow("NcTest", title, style, x, y, w, h, parent, HMENU(),
                                 GetAppInstance(), nullptr);
        // Recorded in order of creation for TearDown to destroy.
        m_windows.push_back(hwnd);
        return hwnd;
    }

    // A sizable frame with a view child that has a vertical bar, as a document window has.
    void makeFrameAndView() {
        m_frame = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, HWND(), "Frame");
        m_view = create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 200, 200, m_frame);
        pump();
    }

    void pump() {
        MSG msg;
        // Takes messages until the queue is empty. The limit ends the loop if handling messages
        // keeps producing new ones, so the test fails its checks instead of hanging. A dispatched
        // press may run a tracking loop that takes the queued moves and the release itself.
        for (int i = 0; i < 100000 && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }

    // Points count from the window's outer corner and not from its client area, so frame parts can
    // be named directly. The result depends on where the window is at the time of the call.
    POINT onScreen(HWND hwnd, POINT inWindow) {
        RECT rc;
        GetWindowRect(hwnd, &rc);
        return POINT{rc.left + inWindow.x, rc.top + inWindow.y};
    }

    // The bar of the view as it is now, in the view's window coordinates.
    ScrollBarLayout viewBar() {
        // Built from the bar state that painting uses, so a point taken from it hits the thumb as
        // drawn. It is a snapshot: after a change of range or position it has to be fetched again.
        const ScrollBarState& s = ncState(m_view).bars[SB_VERT];
        return computeScrollBarLayout(layoutOfWindow(m_view).vScroll, true, s.minPos, s.maxPos,
                                      s.pos);
    }

    void press(POINT screen) {
        // The pointer is moved there before the button goes down, as with a real mouse. Nothing is
        // dispatched yet.
        m_driver->hostMotion(screen, 0);
        m_driver->hostButton(screen, MouseButton::Left, true, 0);
    }
    void release(POINT screen) { m_driver->hostButton(screen, MouseButton::Left, false, 0); }
    // Press and release are both queued before the pump, so a held button has no time to repeat
    // and each click counts once.
    void click(POINT screen) {
        press(screen);
        release(screen);
        pump();
    }

    // Leaves out the WM_SIZE and WM_SYSCOMMAND entries, so the tests can count scroll messages
    // exactly.
    std::vector<Logged> scrolls() const {
        std::vector<Logged> out;
        for (const Logged& l : m_log)
            if (l.message == WM_VSCROLL)
                out.push_back(l);
        return out;
    }

    HeadlessDriver* m_driver = nullptr;
    std::vector<HWND> m_windows;
    std::vector<Logged> m_log;
    std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT&)> m_hook;
    HWND m_frame;
    HWND m_view;
};

NonClientWindow* NonClientWindow::s_current = nullptr;

TEST_F(NonClientWindow, EmptyRangeRemovesTheBarAndGivesTheWidthBack) {
    makeFrameAndView();
    RECT rc;
    GetClientRect(m_view, &rc);
    EXPECT_EQ(rc.right, 200 - kCxVScroll);
    // Creation has sent WM_SIZE already; clearing the log makes sure that the entries found below
    // come from the change of range.
    m_log.clear();

    // A range of 0 to 0 hides the bar, and the client grows to the full 200. The window learns of
    // it through WM_SIZE with the new width.
    SetScrollRange(m_view, SB_VERT, 0, 0, TRUE);
    GetClientRect(m_view, &rc);
    EXPECT_EQ(rc.right, 200);
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back().message, UINT(WM_SIZE));
    EXPECT_EQ(m_log.back().low, 200);
    // Column 195 lay in the bar, which took the last kCxVScroll columns, so the hit test has to
    // follow the new layout as well.
    EXPECT_EQ(defNcHitTest(m_view, onScreen(m_view, {195, 50})), HTCLIENT);

    m_log.clear();
    SetScrollRange(m_view, SB_VERT, 0, 1024, TRUE);
    GetClientRect(m_view, &rc);
    EXPECT_EQ(rc.right, 200 - kCxVScroll);
    ASSERT_FALSE(m_log.empty());
    EXPECT_EQ(m_log.back().low, 200 - kCxVScroll);

    int lo = -1, hi = -1;
    GetScrollRange(m_view, SB_VERT, &lo, &hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 1024);
    // SetScrollPos returns the position before the call, so each line also checks what the
    // previous one stored: 0, then the limited 1024.
    EXPECT_EQ(SetScrollPos(m_view, SB_VERT, 2000, TRUE), 0);
    EXPECT_EQ(GetScrollPos(m_view, SB_VERT), 1024) << "clamped to the range";
    EXPECT_EQ(SetScrollPos(m_view, SB_VERT, -5, FALSE), 1024);
    EXPECT_EQ(GetScrollPos(m_view, SB_VERT), 0);
}

TEST_F(NonClientWindow, WindowWithItsOwnFrameGetsNoneOfTheStandardOne) {
    const COLORREF own = RGB(10, 200, 30);
    // Installed before the windows are created, because WM_NCCALCSIZE is already sent during
    // creation.
    m_hook = [&](HWND hwnd, UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        const DWORD style = DWORD(GetWindowLong(hwnd, GWL_STYLE));
        // Both bits are required. The frame window has WS_BORDER as part of its caption style but
        // no WS_CHILD, so it keeps the standard frame.
        if ((style & (WS_CHILD | WS_BORDER)) != (WS_CHILD | WS_BORDER))
            return false;
        if (message == WM_NCCALCSIZE) {
            // In both forms of this message lParam points at a rectangle first: the window's on
            // entry, and the client's on return.
            RECT* rc = reinterpret_cast<RECT*>(lParam);
            InflateRect(rc, -16, -3);
            rc->top += 1;
            result = 0;
            return true;
        }
        if (message == WM_NCPAINT) {
            HDC dc = GetWindowDC(hwnd);
            RECT rc;
            GetWindowRect(hwnd, &rc);
            // The window rectangle is in screen coordinates, while a window DC starts at 0,0, so
            // just its size is used.
            RECT all{0, 0, rc.right - rc.left, rc.bottom - rc.top};
            HBRUSH brush = CreateSolidBrush(own);
            FillRect(dc, &all, brush);
            DeleteObject(brush);
            ReleaseDC(hwnd, dc);
            result = 0;
            return true;
        }
        return false;
    };
    m_frame = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, HWND(), "Frame");
    HWND line = create(WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 100, 300, 30, m_frame);
    pump();
    RECT rc;
    GetClientRect(line, &rc);
    // 16 columns go on each side, 300 - 32 = 268. Of the rows 3 go at the top and bottom and one
    // more at the top, 30 - 7 = 23.
    EXPECT_EQ(rc.right, 300 - 32);
    EXPECT_EQ(rc.bottom, 30 - 7);
    // Where a standard border would draw its outline, the window's own colour shows.
    EXPECT_EQ(m_driver->screenPixel(onScreen(line, {0, 15})), own);
    EXPECT_EQ(m_driver->screenPixel(onScreen(line, {299, 29})), own);
}

TEST_F(NonClientWindow, CaptionAndBorderColoursFollowActivation) {
    // The two windows lie side by side, 20 to 320 and 400 to 700, so neither hides the pixels
    // checked on the other.
    HWND a = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300, 200, HWND(), "A");
    HWND b = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 20, 300, 200, HWND(), "B");
    SetActiveWindow(a);
    pump();
    // Title bar pixels clear of the centred one-letter titles, and the sizing band.
    const POINT title{30, 8};
    const POINT band{100, 2};
    EXPECT_EQ(m_driver->screenPixel(onScreen(a, title)), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(m_driver->screenPixel(onScreen(b, title)), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(m_driver->screenPixel(onScreen(a, band)), GetSysColor(COLOR_ACTIVEBORDER));
    EXPECT_EQ(m_driver->screenPixel(onScreen(b, band)), GetSysColor(COLOR_INACTIVEBORDER));
    EXPECT_EQ(m_driver->screenPixel(onScreen(a, {0, 100})), GetSysColor(COLOR_WINDOWFRAME));

    SetActiveWindow(b);
    pump();
    // The window that loses activation has to be repainted too, so both are checked after the
    // change.
    EXPECT_EQ(m_driver->screenPixel(onScreen(a, title)), GetSysColor(COLOR_INACTIVECAPTION));
    EXPECT_EQ(m_driver->screenPixel(onScreen(b, title)), GetSysColor(COLOR_ACTIVECAPTION));
    EXPECT_EQ(m_driver->screenPixel(onScreen(a, band)), GetSysColor(COLOR_INACTIVEBORDER));
}

TEST_F(NonClientWindow, ClicksOnArrowsAndPageAreasSendTheirCodes) {
    makeFrameAndView();
    SetScrollRange(m_view, SB_VERT, 0, 100, FALSE);
    // The middle position leaves a page area on either side of the thumb, so all four parts can be
    // clicked.
    SetScrollPos(m_view, SB_VERT, 50, TRUE);
    pump();
    // One layout serves all four clicks, because the bar does not move by itself when it is
    // clicked.
    const ScrollBarLayout bar = viewBar();
    const int x = (bar.bar.left + bar.bar.right) / 2;
    struct Case {
        const char* name;
        int y;
        int code;
    } cases[] = {
        {"up arrow", bar.lineUp.top + 5, SB_LINEUP},
        {"down arrow", bar.lineDown.bottom - 5, SB_LINEDOWN},
        {"page up", bar.thumb.top - 5, SB_PAGEUP},
        {"page down", bar.thumb.bottom + 5, SB_PAGEDOWN},
    };
    for (const Case& c : cases) {
        m_log.clear();
        click(onScreen(m_view, {x, c.y}));
        const std::vector<Logged> got = scrolls();
        // One click sends the code of its part and then SB_ENDSCROLL. More than two would mean
        // that the button repeated.
        ASSERT_EQ(got.size(), 2u) << c.name;
        EXPECT_EQ(got[0].wParam, WPARAM(c.code)) << c.name;
        EXPECT_EQ(got[0].high, 0) << c.name << ": a standard bar names no control";
        EXPECT_EQ(got[1].wParam, WPARAM(SB_ENDSCROLL)) << c.name;
        // Tracking has to give the mouse back, or the next click would go to the wrong window.
        EXPECT_EQ(GetCapture(), HWND()) << c.name;
    }
    EXPECT_EQ(GetScrollPos(m_view, SB_VERT), 50) << "the bar leaves its position to the program";
}

TEST_F(NonClientWindow, ThumbDragTracksThePointerAndReportsItsEnd) {
    makeFrameAndView();
    SetScrollRange(m_view, SB_VERT, 0, 100, FALSE);
    SetScrollPos(m_view, SB_VERT, 0, TRUE);
    pump();
    const ScrollBarLayout bar = viewBar();
    const int x = (bar.bar.left + bar.bar.right) / 2;
    const int grabY = bar.thumb.top + 3;
    // The pointer holds the thumb 3 pixels below its top edge, and that distance stays the same
    // during the drag. Moving the pointer by 40 therefore puts the edge at thumb.top + 40.
    auto posAt = [&](int dy) { return scrollPosForThumbEdge(bar, 0, 100, bar.thumb.top + dy); };
    // Each move is made once the last one has been reported, as a hand would: moves that
    // pile up in the queue arrive as one.
    int tracks = 0;
    m_hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message != WM_VSCROLL || wParam != SB_THUMBTRACK)
            return false;
        // The gesture feeds itself: the first report queues the move to 90, and the second queues
        // the release. The pump below does not return until the drag has ended.
        if (++tracks == 1)
            m_driver->hostMotion(onScreen(m_view, {x, grabY + 90}), 0);
        if (tracks == 2)
            release(onScreen(m_view, {x, grabY + 90}));
        return false;
    };
    m_log.clear();
    press(onScreen(m_view, {x, grabY}));
    m_driver->hostMotion(onScreen(m_view, {x, grabY + 40}), 0);
    pump();
    const std::vector<Logged> got = scrolls();
    // Two tracking reports for 40 and 90, then the final position, which repeats the last one,
    // then the end of scrolling.
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].wParam, WPARAM(SB_THUMBTRACK));
    EXPECT_EQ(got[0].low, posAt(40));
    EXPECT_EQ(got[1].wParam, WPARAM(SB_THUMBTRACK));
    EXPECT_EQ(got[1].low, posAt(90));
    EXPECT_EQ(got[2].wParam, WPARAM(SB_THUMBPOSITION));
    EXPECT_EQ(got[2].low, posAt(90));
    EXPECT_EQ(got[3].wParam, WPARAM(SB_ENDSCROLL));
    EXPECT_GT(posAt(90), posAt(40));
    EXPECT_EQ(GetScrollPos(m_view, SB_VERT), 0) << "dragging does not move the position itself";
}

TEST_F(NonClientWindow, HeldArrowRepeatsUntilReleased) {
    makeFrameAndView();
    SetScrollRange(m_view, SB_VERT, 0, 100, TRUE);
    pump();
    const ScrollBarLayout bar = viewBar();
    // The point is fixed before the press, and the hook releases at the same place, so the pointer
    // stays on the arrow all the time.
    const POINT arrow =
        onScreen(m_view, {(bar.bar.left + bar.bar.right) / 2, bar.lineDown.top + 5});
    int lineDowns = 0;
    m_hook = [&](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        // The user lets go after the fourth step: the count, not the clock, decides.
        if (message == WM_VSCROLL && wParam == SB_LINEDOWN && ++lineDowns == 4)
            release(arrow);
        return false;
    };
    m_log.clear();
    press(arrow);
    pump();
    const std::vector<Logged> got = scrolls();
    // Four steps and the end message. A fifth step would show that the bar kept repeating after
    // the release.
    ASSERT_EQ(got.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[size_t(i)].wParam, WPARAM(SB_LINEDOWN)) << i;
    EXPECT_EQ(got[4].wParam, WPARAM(SB_ENDSCROLL));
}

TEST_F(NonClientWindow, CaptionDragMovesAndBorderDragSizes) {
    HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, HWND(), "Move me");
    pump();
    // All four points are worked out while the window is still at 100,100, as nothing is
    // dispatched until the pump. The drag runs from 250,110 to 300,160, so the window moves by 50
    // each way to 150,150.
    press(onScreen(w, {150, 10}));
    m_driver->hostMotion(onScreen(w, {170, 30}), 0);
    m_driver->hostMotion(onScreen(w, {200, 60}), 0);
    release(onScreen(w, {200, 60}));
    pump();
    RECT rc;
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 150);
    EXPECT_EQ(rc.right - rc.left, 300);

    // Dragging the right edge far to the left stops at the smallest tracking width.
    press(POINT{rc.right - 1, rc.top + 100});
    m_driver->hostMotion(POINT{rc.right - 20, rc.top + 100}, 0);
    // The window now spans 150 to 450. The pointer goes from 449 to -150, which would put the
    // right edge at 450 - 599 = -149; the limit holds it at the left edge plus kCxMinTrack.
    m_driver->hostMotion(POINT{rc.left - 300, rc.top + 100}, 0);
    release(POINT{rc.left - 300, rc.top + 100});
    pump();
    RECT sized;
    GetWindowRect(w, &sized);
    EXPECT_EQ(sized.left, rc.left);
    EXPECT_EQ(sized.right - sized.left, kCxMinTrack);
    // A side edge changes the width alone, so the height stays at 200.
    EXPECT_EQ(sized.bottom - sized.top, 200);
}

TEST_F(NonClientWindow, CaptionBoxesActOnlyWhenReleasedOnThem) {
    HWND w = create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, HWND(), "Boxes");
    pump();
    const NcLayout l = layoutOfWindow(w);
    // The column comes from the window's real layout, and row 10 lies within the caption bar, so
    // the point is inside the box whatever its width.
    const POINT maxBox = onScreen(w, {(l.maxBox.left + l.maxBox.right) / 2, 10});
    // Pressed, then slid off before the release: nothing happens.
    press(maxBox);
    // Row 100 is far below the caption, so the release lands outside the box and no command is
    // sent.
    release(onScreen(w, {100, 100}));
    pump();
    EXPECT_FALSE(IsZoomed(w));
    m_log.clear();
    click(maxBox);
    ASSERT_FALSE(m_log.empty());
    bool sawMaximize = false;
    for (const Logged& e : m_log)
        sawMaximize |= e.message == WM_SYSCOMMAND && (e.wParam & 0xFFF0) == SC_MAXIMIZE;
    EXPECT_TRUE(sawMaximize);
    EXPECT_TRUE(IsZoomed(w));
}

}  // namespace
}  // namespace platform::user
