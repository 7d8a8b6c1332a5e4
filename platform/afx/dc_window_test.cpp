// The device contexts windows lend, on the headless screen.
#include "platform/afx/dc.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/register_class.h"
#include "platform/afx/wnd.h"

// std
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class AfxWindowDcTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("BYTELOOM_DRIVER", "headless", 1); }
    // These tests don't call Run, so the wrappers it would clear after each message are deleted
    // here.
    void TearDown() override { AfxDeleteTempObjects(); }
};

TEST_F(AfxWindowDcTest, ClientDcOfNoWindowIsTheScreens) {
    CWnd noWindow;
    CClientDC dc(&noWindow);  // a window object that has no window yet
    ASSERT_NE(dc.GetSafeHdc(), HDC());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    CClientDC screen(nullptr);
    EXPECT_NE(screen.GetSafeHdc(), HDC());
}

// Paints its frame blue and its client area green, so a pixel's colour tells which handler drew
// it.
class CStatusLike : public CWnd {
public:
    void OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* p) {
        // Takes 16 off the left and right, 3 off the top and bottom, then 1 more off the top. A
        // 200 by 30 window keeps a 168 by 23 client area from (16, 4) to (184, 27).
        InflateRect(&p->rgrc[0], -16, -3);
        p->rgrc[0].top += 1;
    }
    void OnNcPaint() {
        CWindowDC dc(this);
        CBrush brush(RGB(0, 0, 255));
        CBrush* pOld = dc.SelectObject(&brush);
        CRect rc;
        GetWindowRect(&rc);
        // A window DC starts at the window's corner, so only the size of the screen rectangle is
        // used. The fill spans the client area too; the green there comes from OnPaint.
        dc.PatBlt(0, 0, rc.Width(), rc.Height(), PATCOPY);
        dc.SelectObject(pOld);
    }
    void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.SetBkColor(RGB(0, 255, 0));
        // With no characters to draw, ETO_OPAQUE just fills rc with the background colour.
        dc.ExtTextOut(0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStatusLike, CWnd)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(AfxWindowDcTest, WindowDcCoversTheFrameAndPaintDcTheClient) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, AfxRegisterWndClass(0), "frame", WS_POPUP | WS_VISIBLE, 0, 0, 300,
                               100, nullptr, nullptr));
    CStatusLike status;
    ASSERT_TRUE(
        status.Create(nullptr, nullptr, WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 30), &frame, 0));
    CRect rcClient;
    status.GetClientRect(&rcClient);
    EXPECT_EQ(rcClient.Width(), 200 - 32);
    EXPECT_EQ(rcClient.Height(), 30 - 7);
    // The queue is emptied first, so that pending paint messages are handled before pixels are
    // read.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);

    CWindowDC dc(&status);
    EXPECT_EQ(dc.GetPixel(2, 2), RGB(0, 0, 255));    // frame band
    // Window point (20, 10) is client point (4, 6), given the client origin at (16, 4).
    EXPECT_EQ(dc.GetPixel(20, 10), RGB(0, 255, 0));  // client, at window coordinates
    EXPECT_EQ(dc.GetPixel(199, 29), RGB(0, 0, 255));
}

}  // namespace
