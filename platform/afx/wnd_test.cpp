// Windows of the class library on the headless screen: attachment from the first message,
// dispatch through the maps, commands, exceptions, destruction and painting.
#include "platform/afx/wnd.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/pump.h"
#include "platform/afx/register_class.h"

// std
#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr UINT kMsgThrow = WM_USER + 10;
constexpr UINT kMsgPing = WM_USER + 11;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Handles messages until the queue is empty. Unlike AfxPumpWaitingMessages, it takes a quit out
// without posting it again. The temporary wrappers go at the end, so a pointer FromHandle gave for
// a foreign window must not be used after this call.
void PumpUntilIdle() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT)
            break;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    AfxDeleteTempObjects();
}

LPCSTR TestClass() {
    return AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), HBRUSH(WORD(COLOR_WINDOW + 1)));
}

// Records what reaches the window, so that a test can check which handlers ran and in what order.
// The two creation switches make OnCreate fail by return value or by exception; set them before
// the window is created.
class CProbeWnd : public CWnd {
public:
    std::vector<std::string> log;
    // Zero stands for no message seen yet, so WindowProc fills this and bAttachedAtFirst once.
    UINT nFirstMessage = 0;
    bool bAttachedAtFirst = false;
    bool bPostNcDestroy = false;
    bool bRefuseCreate = false;
    bool bThrowInCreate = false;
    // Starts at -1, which is neither TRUE nor FALSE, so a recorded FALSE shows that OnCommand
    // really ran.
    BOOL bLastOnCommand = -1;

    BOOL CreateTopLevel(DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
        return CreateEx(0, TestClass(), "probe", dwStyle, 10, 10, 200, 120, nullptr, nullptr);
    }

    // Sees a message before the message maps do. AfxWndProc attaches the object before it calls
    // this, so the map lookup by handle must already find it on the very first message.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (nFirstMessage == 0) {
            nFirstMessage = message;
            bAttachedAtFirst = m_hWnd && FromHandlePermanent(m_hWnd) == this;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        bLastOnCommand = CWnd::OnCommand(wParam, lParam);
        return bLastOnCommand;
    }
    // Only notes the call. Probes are local variables of the tests, so they must not delete
    // themselves here.
    void PostNcDestroy() override { bPostNcDestroy = true; }

    int OnCreate(CREATESTRUCT* pcs) {
        // Logged before either failure, so the entry is there for refused creations too.
        log.push_back(std::string("create ") + pcs->lpszName);
        if (bThrowInCreate)
            throw std::runtime_error("create failed");
        return bRefuseCreate ? -1 : 0;
    }
    void OnSize(UINT nType, int cx, int cy) {
        log.push_back("size " + std::to_string(nType) + " " + std::to_string(cx) + "x" +
                      std::to_string(cy));
    }
    void OnPaint() {
        // CPaintDC validates the update region. Without it WM_PAINT would keep coming back and
        // PumpUntilIdle would not reach an empty queue.
        CPaintDC dc(this);
        CBrush brush(kRed);
        CRect rc;
        GetClientRect(&rc);
        dc.FillRect(&rc, &brush);
        log.push_back("paint");
    }
    void OnOpen() { log.push_back("base open"); }
    LRESULT OnThrow(WPARAM, LPARAM) { throw std::runtime_error("handler failed"); }
    LRESULT OnPing(WPARAM wParam, LPARAM) {
        log.push_back("ping");
        // The answer depends on wParam, so it can be told from the 0 of default processing: 41
        // gives 42.
        return LRESULT(wParam) + 1;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PAINT()
ON_COMMAND(100, OnOpen)
ON_MESSAGE(kMsgThrow, OnThrow)
ON_MESSAGE(kMsgPing, OnPing)
END_MESSAGE_MAP()

class CDerivedProbe : public CProbeWnd {
public:
    void OnSave() { log.push_back("derived save"); }
    DECLARE_MESSAGE_MAP()
};

// Names CProbeWnd as the base map, so a command missing here, such as 100, is looked up there
// next.
BEGIN_MESSAGE_MAP(CDerivedProbe, CProbeWnd)
ON_COMMAND(101, OnSave)
END_MESSAGE_MAP()

// A frame-like window that allocates itself and goes with its window.
class CSelfDeleting : public CWnd {
public:
    explicit CSelfDeleting(bool* pbDeleted) : m_pbDeleted(pbDeleted) {}
    ~CSelfDeleting() override { *m_pbDeleted = true; }
    // Requires an object made with new. FinishNcDestroy calls this as its last step, after the
    // handle is cleared, so nothing touches the object afterwards.
    void PostNcDestroy() override { delete this; }
    // The object is already deleted when DestroyWindow returns, so no member may be used after it.
    void OnClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()

private:
    // Points to a variable of the test, which outlives the object and can be read once it is gone.
    bool* m_pbDeleted;
};

BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

class AfxWindowTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test creates a window. The final 1 replaces a value
    // already set in the environment.
    static void SetUpTestSuite() { ::setenv("BYTELOOM_DRIVER", "headless", 1); }
    // The test body's local windows are destroyed by now, so this handles what their destruction
    // left in the queue.
    void TearDown() override { PumpUntilIdle(); }
};

TEST_F(AfxWindowTest, ObjectIsAttachedFromTheFirstMessageAndGetsCreateSizePaint) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    EXPECT_TRUE(wnd.bAttachedAtFirst);
    EXPECT_NE(wnd.nFirstMessage, UINT(WM_CREATE));  // something came before WM_CREATE
    ASSERT_TRUE(::IsWindow(wnd.m_hWnd));
    EXPECT_EQ(CWnd::FromHandle(wnd.m_hWnd), &wnd);
    ASSERT_GE(wnd.log.size(), 2u);
    EXPECT_EQ(wnd.log[0], "create probe");
    CRect rc;
    wnd.GetClientRect(&rc);
    // The size logged is that of the client area, not the 200 by 120 asked for, so the expected
    // text is built from GetClientRect. Type 0 is SIZE_RESTORED.
    EXPECT_EQ(wnd.log[1],
              "size 0 " + std::to_string(rc.Width()) + "x" + std::to_string(rc.Height()));

    PumpUntilIdle();
    EXPECT_EQ(wnd.log.back(), "paint");
}

TEST_F(AfxWindowTest, PaintDcPaintsPixelsThatReadBack) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // Sends the pending WM_PAINT at once, so the pixels are there without pumping the queue.
    wnd.UpdateWindow();
    CClientDC dc(&wnd);
    CRect rc;
    wnd.GetClientRect(&rc);
    EXPECT_EQ(dc.GetPixel(0, 0), kRed);
    // The right and bottom edges of a rectangle lie outside it, so the last pixel is one less in
    // each direction.
    EXPECT_EQ(dc.GetPixel(rc.right - 1, rc.bottom - 1), kRed);
}

TEST_F(AfxWindowTest, CommandIsHandledByTheClassOrItsBaseOrFallsThrough) {
    CDerivedProbe wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    wnd.log.clear();

    wnd.SendMessage(WM_COMMAND, 101, 0);
    EXPECT_TRUE(wnd.bLastOnCommand);
    wnd.SendMessage(WM_COMMAND, 100, MAKELPARAM(0, 1));  // from an accelerator
    EXPECT_TRUE(wnd.bLastOnCommand);
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"derived save", "base open"}));

    // Reset so that the FALSE below can only come from this command: neither map has 555, and
    // OnCommand reports it as not taken.
    wnd.bLastOnCommand = -1;
    EXPECT_EQ(wnd.SendMessage(WM_COMMAND, 555, 0), 0);
    EXPECT_FALSE(wnd.bLastOnCommand);
    EXPECT_EQ(wnd.log.size(), 2u);
}

TEST_F(AfxWindowTest, HandlerThatThrowsEndsOnlyItsMessage) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    EXPECT_EQ(wnd.SendMessage(kMsgThrow), 0);
    // The exception unwound through MessageScope, whose destructor put back the previous message,
    // here none.
    EXPECT_EQ(CWnd::GetCurrentMessage(), nullptr);
    EXPECT_EQ(wnd.SendMessage(kMsgPing, 41), 42);
    ASSERT_TRUE(wnd.PostMessage(kMsgThrow));
    ASSERT_TRUE(wnd.PostMessage(kMsgPing));
    PumpUntilIdle();
    EXPECT_NE(std::find(wnd.log.begin(), wnd.log.end(), "ping"), wnd.log.end());
    EXPECT_EQ(CWnd::FromHandlePermanent(wnd.m_hWnd), &wnd);
}

TEST_F(AfxWindowTest, RefusedOrThrowingCreationLeavesADetachedObject) {
    for (bool bThrow : {false, true}) {
        SCOPED_TRACE(bThrow ? "throws" : "returns -1");
        CProbeWnd wnd;
        wnd.bRefuseCreate = !bThrow;
        wnd.bThrowInCreate = bThrow;
        // The failed creation still ends in WM_NCDESTROY, where FinishNcDestroy clears m_hWnd and
        // then calls PostNcDestroy. The cleared handle is what lets the second CreateTopLevel pass
        // the check at the start of CreateEx.
        EXPECT_FALSE(wnd.CreateTopLevel());
        EXPECT_EQ(wnd.m_hWnd, HWND());
        EXPECT_TRUE(wnd.bPostNcDestroy);
        // The object can create a window again.
        wnd.bRefuseCreate = wnd.bThrowInCreate = false;
        EXPECT_TRUE(wnd.CreateTopLevel());
    }
}

TEST_F(AfxWindowTest, ObjectIsDetachedAfterTheWindowIsDestroyed) {
    CProbeWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel());
    // Kept separately, as the member is null once the window is destroyed.
    HWND hWnd = wnd.m_hWnd;
    EXPECT_TRUE(wnd.DestroyWindow());
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, HWND());
    EXPECT_TRUE(wnd.bPostNcDestroy);
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
    // No temporary wrapper is made either, because FromHandle checks IsWindow first.
    EXPECT_EQ(CWnd::FromHandle(hWnd), nullptr);
}

// A long operation's pump: what waits is handled, a quit stays for the loop, a stop flag ends
// the pump, and the answer says whether the window the operation works for is still there.
TEST_F(AfxWindowTest, NestedPumpSaysWhetherTheWindowSurvived) {
    CProbeWnd kept, closed;
    ASSERT_TRUE(kept.CreateTopLevel());
    ASSERT_TRUE(closed.CreateTopLevel());
    // Clears out what creation left waiting, so the counts below concern just the pings posted
    // here.
    PumpUntilIdle();
    kept.log.clear();
    ASSERT_TRUE(kept.PostMessage(kMsgPing));
    EXPECT_TRUE(AfxPumpWaitingMessages(&kept));
    EXPECT_EQ(std::count(kept.log.begin(), kept.log.end(), "ping"), 1);

    // CProbeWnd has no handler for this message, so default processing destroys the window. The
    // object itself stays, being a local variable.
    ASSERT_TRUE(closed.PostMessage(WM_CLOSE));
    EXPECT_FALSE(AfxPumpWaitingMessages(&closed)) << "the window was destroyed meanwhile";
    EXPECT_TRUE(AfxPumpWaitingMessages(&kept));

    const BOOL bStop = TRUE;
    ASSERT_TRUE(kept.PostMessage(kMsgPing));
    // The flag is tested before a message is taken, so the ping stays in the queue and the count
    // remains 1. The result is still TRUE, as it speaks of the window and not of the stop.
    EXPECT_TRUE(AfxPumpWaitingMessages(&kept, nullptr, &bStop));
    EXPECT_EQ(std::count(kept.log.begin(), kept.log.end(), "ping"), 1) << "a stopped pump";

    // The ping the stopped pump left comes first; then the quit, which the pump leaves.
    ::PostQuitMessage(3);
    EXPECT_TRUE(AfxPumpWaitingMessages(&kept));
    EXPECT_EQ(std::count(kept.log.begin(), kept.log.end(), "ping"), 2);
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, UINT(WM_QUIT)) << "the quit is left for the message loop";
    // The pump took the quit out and posted it again with its exit code, so the 3 arrives
    // unchanged.
    EXPECT_EQ(msg.wParam, WPARAM(3));
}

TEST_F(AfxWindowTest, DestroyingTheObjectDestroysItsWindowAndChildren) {
    // Declared outside the block, so the handles can be checked after both objects are gone.
    HWND hWnd, hChild;
    {
        CProbeWnd wnd;
        ASSERT_TRUE(wnd.CreateTopLevel());
        CWnd child;
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 20, 20), &wnd, 1));
        hWnd = wnd.m_hWnd;
        hChild = child.m_hWnd;
        EXPECT_EQ(child.GetParent(), &wnd);
        EXPECT_EQ(child.GetDlgCtrlID(), 1);
        // child goes first (declared later), then the frame
    }
    EXPECT_FALSE(::IsWindow(hChild));
    EXPECT_FALSE(::IsWindow(hWnd));
}

TEST_F(AfxWindowTest, SelfDeletingWindowGoesWithItsWindow) {
    bool bDeleted = false;
    // Not deleted by the test: WM_CLOSE leads through OnClose and DestroyWindow to PostNcDestroy,
    // which deletes the object. From then on pWnd is invalid, hence the copy of the handle below.
    auto* pWnd = new CSelfDeleting(&bDeleted);
    ASSERT_TRUE(pWnd->CreateEx(0, TestClass(), "self", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                               nullptr));
    HWND hWnd = pWnd->m_hWnd;
    ::SendMessage(hWnd, WM_CLOSE, 0, 0);  // destroys the window from inside its own handler
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(::IsWindow(hWnd));
    EXPECT_EQ(CWnd::FromHandlePermanent(hWnd), nullptr);
}

TEST_F(AfxWindowTest, ForeignWindowsGetTemporaryWrappersOrCanBeSubclassed) {
    WNDCLASS wc{};
    // The fixed answer 7 shows which procedure handled a ping, as OnPing would return 2 for the
    // wParam of 1 used below.
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kMsgPing)
            return 7;
        return ::DefWindowProc(h, m, w, l);
    };
    wc.hInstance = ::GetAppInstance();
    wc.lpszClassName = "AfxTestForeign";
    ASSERT_TRUE(AfxRegisterClass(&wc));
    HWND hForeign = ::CreateWindow("AfxTestForeign", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                   nullptr, ::GetAppInstance(), nullptr);
    ASSERT_TRUE(::IsWindow(hForeign));

    CWnd* pTemp = CWnd::FromHandle(hForeign);
    ASSERT_NE(pTemp, nullptr);
    EXPECT_EQ(pTemp->m_hWnd, hForeign);
    // The second lookup finds the wrapper already stored for this handle and returns the same
    // object.
    EXPECT_EQ(CWnd::FromHandle(hForeign), pTemp);
    EXPECT_EQ(CWnd::FromHandlePermanent(hForeign), nullptr);
    AfxDeleteTempObjects();
    EXPECT_TRUE(::IsWindow(hForeign));  // a temporary wrapper never destroys its window

    {
        CProbeWnd sub;
        // Possible because a temporary wrapper does not count as attached. The window's procedure
        // is saved and AfxWndProc put in its place.
        ASSERT_TRUE(sub.SubclassWindow(hForeign));
        EXPECT_EQ(::SendMessage(hForeign, WM_COMMAND, 100, 0), 0);
        EXPECT_EQ(sub.log, std::vector<std::string>{"base open"});
        EXPECT_EQ(::SendMessage(hForeign, kMsgPing, 1, 0), 2);  // the map first
        // Puts the saved procedure back. Without this call the destructor of sub would destroy the
        // window, which has to survive the block.
        sub.Detach();
        EXPECT_EQ(::SendMessage(hForeign, kMsgPing, 1, 0), 7);  // the own procedure again
    }
    EXPECT_TRUE(::IsWindow(hForeign));
    ::DestroyWindow(hForeign);
}

TEST_F(AfxWindowTest, CreationHookAttachesAWindowMadeElsewhere) {
    CProbeWnd wnd;
    AfxHookWindowCreate(&wnd);
    HWND hWnd = ::CreateWindow(TestClass(), "hooked", WS_OVERLAPPED, 0, 0, 80, 60, nullptr, nullptr,
                               ::GetAppInstance(), nullptr);
    // TRUE because AfxWndProc cleared the hook when the first creation message attached wnd.
    // Unhooking comes right after the creation, so that an unused hook cannot catch a later
    // window.
    EXPECT_TRUE(AfxUnhookWindowCreate());
    ASSERT_TRUE(::IsWindow(hWnd));
    EXPECT_EQ(wnd.m_hWnd, hWnd);
    EXPECT_TRUE(wnd.bAttachedAtFirst);
    EXPECT_EQ(wnd.log.front(), "create hooked");

    // A window of a library class made with no hook set has no object and no hook to take.
    HWND hLoose = ::CreateWindow(TestClass(), "loose", WS_OVERLAPPED, 0, 0, 80, 60, nullptr,
                                 nullptr, ::GetAppInstance(), nullptr);
    ASSERT_TRUE(::IsWindow(hLoose));
    EXPECT_EQ(CWnd::FromHandlePermanent(hLoose), nullptr);
    ::DestroyWindow(hLoose);
}

TEST_F(AfxWindowTest, RegisteringTheSameAttributesGivesTheSameClass) {
    HCURSOR hArrow = ::LoadCursor(nullptr, IDC_ARROW);
    LPCSTR a = AfxRegisterWndClass(0, hArrow, HBRUSH(WORD(COLOR_BTNFACE + 1)));
    LPCSTR b = AfxRegisterWndClass(0, hArrow, HBRUSH(WORD(COLOR_BTNFACE + 1)));
    LPCSTR c = AfxRegisterWndClass(CS_DBLCLKS, hArrow, HBRUSH(WORD(COLOR_BTNFACE + 1)));
    ASSERT_NE(a, nullptr);
    // Compares pointers, not text: equal attributes build the same name, which is stored once.
    // CS_DBLCLKS changes the style field of the name, so c is another class.
    EXPECT_EQ(a, b);
    EXPECT_STRNE(a, c);
    WNDCLASS wc{};
    ASSERT_TRUE(::GetClassInfo(::GetAppInstance(), a, &wc));
    EXPECT_EQ(wc.lpfnWndProc, &AfxWndProc);
    EXPECT_EQ(wc.hCursor, hArrow);
    EXPECT_EQ(WORD(wc.hbrBackground), WORD(COLOR_BTNFACE + 1));
}

}  // namespace
