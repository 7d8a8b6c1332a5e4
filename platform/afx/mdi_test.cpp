// The MDI frame and document window classes on the headless screen: command routing, the
// document-window keys, object lifetimes and failed creation.
#include "platform/afx/mdi.h"

// platform
#include "platform/afx/app.h"
#include "platform/afx/register_class.h"
#include "platform/driver/headless/headless_driver.h"
#include "platform/user/internal/session.h"

// std
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Handlers of the frame and of the documents append to this one list, so its order shows who
// answered each command. SetUp clears it, as it outlives a single test.
std::vector<std::string>& Log() {
    static std::vector<std::string> s_log;
    return s_log;
}

class CTestFrame : public CMDIFrameWnd {
public:
    // The fixture calls CreateEx directly and so bypasses Create, which would store the position;
    // it has to be in place before WM_CREATE.
    explicit CTestFrame(int nWindowMenuPos) { m_nWindowMenuPos = nWindowMenuPos; }
    void OnOpen() { Log().push_back("frame 100"); }
    void OnSave() { Log().push_back("frame 101"); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestFrame, CMDIFrameWnd)
ON_COMMAND(100, OnOpen)
ON_COMMAND(101, OnSave)
END_MESSAGE_MAP()

class CTestDoc : public CMDIChildWnd {
public:
    // Counts objects, not windows: the constructor adds one and the destructor takes one off,
    // which exposes a document that outlives its window.
    static int s_nLive;
    static HMENU s_hMenuWhenLast;  // the frame menu to show once no document is left
    bool m_bRefuse = false;

    CTestDoc() { ++s_nLive; }
    ~CTestDoc() override { --s_nLive; }

    // Refusing here fails the creation after the window has attached to the object, so the object
    // is deleted through PostNcDestroy and not by Create's own delete.
    int OnCreate(CREATESTRUCT* lpcs) {
        if (m_bRefuse)
            return -1;
        return CMDIChildWnd::OnCreate(lpcs);
    }
    void OnSave() {
        char szTitle[32] = {};
        GetWindowText(szTitle, int(sizeof szTitle));
        Log().push_back(std::string("doc 101 ") + szTitle);
    }
    // As a program's document window does: the last one going puts the other menu back.
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
        // Acts only on a deactivation with no successor. While another document remains,
        // pActivateWnd names it and the menu stays.
        if (bActivate || pActivateWnd || !s_hMenuWhenLast)
            return;
        CMDIFrameWnd* pFrame = GetMDIFrame();
        // The bar being replaced comes back to the caller, who must destroy it; afterwards the
        // fixture's m_hBar no longer names a menu.
        HMENU hOld = pFrame->MDISetMenu(s_hMenuWhenLast, nullptr);
        ::DestroyMenu(hOld);
        ::DrawMenuBar(pFrame->m_hWnd);
        Log().push_back("menu switched back");
    }
    DECLARE_MESSAGE_MAP()
};

int CTestDoc::s_nLive = 0;
HMENU CTestDoc::s_hMenuWhenLast;

BEGIN_MESSAGE_MAP(CTestDoc, CMDIChildWnd)
ON_WM_CREATE()
ON_WM_MDIACTIVATE()
ON_COMMAND(101, OnSave)
END_MESSAGE_MAP()

class MdiClasses : public ::testing::Test {
protected:
    void SetUp() override {
        auto driver = std::make_unique<platform::HeadlessDriver>();
        // The raw pointer is taken before ownership moves to setDriver, so that Press can still
        // inject keys.
        m_pHost = driver.get();
        platform::setDriver(std::move(driver));
        Log().clear();
        CTestDoc::s_nLive = 0;
        CTestDoc::s_hMenuWhenLast = nullptr;

        m_hWindowMenu = ::CreatePopupMenu();
        ::AppendMenu(m_hWindowMenu, MF_STRING, 800, "&Cascade");
        m_hBar = ::CreateMenu();
        ::AppendMenu(m_hBar, MF_POPUP, UINT(WORD(m_hWindowMenu)), "&Window");
        m_pFrame = new CTestFrame(0);
        ASSERT_TRUE(m_pFrame->CreateEx(0, AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW)),
                                       "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 600, 400,
                                       nullptr, m_hBar));
        m_app.m_pMainWnd = m_pFrame;
        Pump();
    }

    // The order matters: the application drops its pointer before the frame is deleted, the frame
    // goes while the window system still works, Pump clears the messages left over, and the driver
    // is removed last.
    void TearDown() override {
        m_app.m_pMainWnd = nullptr;
        delete m_pFrame;
        Pump();
        platform::user::resetWindowSystem();
        platform::setDriver(nullptr);
    }

    // The application's loop, without waiting.
    void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A quit message is dropped so that the rest of the queue is still drained.
            if (msg.message == WM_QUIT)
                continue;
            // Accelerators and document keys are recognised only here. TRUE means the message was
            // consumed and must not be dispatched as well.
            if (!m_app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
            AfxDeleteTempObjects();
        }
    }

    // Queues the key going down and up, then handles both, so the effect is complete on return.
    void Press(int vk, unsigned modifiers) {
        m_pHost->hostKey(vk, true, "", modifiers);
        m_pHost->hostKey(vk, false, "", modifiers);
        Pump();
    }

    CTestDoc* OpenDoc(LPCSTR lpszTitle, DWORD dwStyle = 0, bool bRefuse = false) {
        auto* pDoc = new CTestDoc;
        pDoc->m_bRefuse = bRefuse;
        // After a failed Create the object is already deleted, so the pointer must not be
        // returned.
        if (!pDoc->Create(nullptr, lpszTitle, dwStyle, CMDIChildWnd::rectDefault, m_pFrame))
            return nullptr;
        Pump();
        return pDoc;
    }

    // The client adds an entry to this popup for each document, so the count reveals one left
    // behind.
    int MenuCount() { return ::GetMenuItemCount(m_hWindowMenu); }

    CWinApp m_app;
    platform::HeadlessDriver* m_pHost = nullptr;
    HMENU m_hBar;
    HMENU m_hWindowMenu;
    CTestFrame* m_pFrame = nullptr;
};

TEST_F(MdiClasses, CommandsReachTheActiveDocumentFirstAndTheFrameOtherwise) {
    // With no document open, 101 falls to the frame. Later "second" takes it, being the newest and
    // active one; 100 is not in the document's map and reaches the frame; after MDIActivate,
    // "first" takes 101.
    m_pFrame->SendMessage(WM_COMMAND, 101, 0);
    CTestDoc* pFirst = OpenDoc("first");
    CTestDoc* pSecond = OpenDoc("second");
    ASSERT_TRUE(pFirst && pSecond);
    m_pFrame->SendMessage(WM_COMMAND, 101, 0);
    m_pFrame->SendMessage(WM_COMMAND, 100, 0);
    m_pFrame->MDIActivate(pFirst);
    m_pFrame->SendMessage(WM_COMMAND, 101, 0);
    // The window menu's entries are the client's, whatever the maps say.
    m_pFrame->SendMessage(WM_COMMAND, CMDIFrameWnd::kFirstMDIChild + 1, 0);
    // The command was 0xFF01, the second document's entry, so the client activated that document
    // and no handler logged anything.
    EXPECT_EQ(m_pFrame->MDIGetActive(), pSecond);
    EXPECT_EQ(Log(), (std::vector<std::string>{"frame 101", "doc 101 second", "frame 100",
                                               "doc 101 first"}));
}

TEST_F(MdiClasses, DocumentKeysWorkThroughTheFrameAndOnlyForItsOwnWindows) {
    CTestDoc* pFirst = OpenDoc("first");
    CTestDoc* pSecond = OpenDoc("second");
    ASSERT_TRUE(pFirst && pSecond);
    // "second" is active after opening, so Ctrl+F6 moves on to "first", the only other document.
    Press(VK_F6, platform::kModControl);
    EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst);

    // Another top-level window with the keyboard: its keys are its own.
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               50, 50, 200, 100, nullptr, nullptr));
    Pump();
    ASSERT_EQ(::GetActiveWindow(), other.m_hWnd);
    // The key message is addressed to the other window, which is neither the frame nor a child of
    // it, so the frame declines it and both documents stay.
    Press(VK_F4, platform::kModControl);
    EXPECT_EQ(CTestDoc::s_nLive, 2);
    other.DestroyWindow();
    Pump();

    // Ctrl+F4 closes the active document; its object goes with its window.
    m_pFrame->SetActiveWindow();
    Pump();
    Press(VK_F4, platform::kModControl);
    // "first" was still the active document from the Ctrl+F6 above, so it is the one closed.
    EXPECT_EQ(CTestDoc::s_nLive, 1);
    EXPECT_EQ(m_pFrame->MDIGetActive(), pSecond);
}

TEST_F(MdiClasses, AChildThatFailsToBeCreatedLeavesNothingBehind) {
    CTestDoc* pFirst = OpenDoc("first");
    ASSERT_TRUE(pFirst);
    const int nItems = MenuCount();
    // The rows cover both ways Create can lose its object: a refused WM_CREATE deletes it with its
    // window, while an unknown class never begins a window and Create deletes it itself. Either
    // way pDoc is dead after the call.
    struct Row {
        const char* name;
        bool bRefuse;
        LPCSTR lpszClass;
    } rows[] = {
        {"its WM_CREATE refuses", true, nullptr},
        {"no such class", false, "NoSuchClass"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* pDoc = new CTestDoc;
        pDoc->m_bRefuse = row.bRefuse;
        EXPECT_FALSE(pDoc->Create(row.lpszClass, "broken", 0, CMDIChildWnd::rectDefault, m_pFrame));
        Pump();
        EXPECT_EQ(CTestDoc::s_nLive, 1);
        EXPECT_EQ(MenuCount(), nItems);
        EXPECT_EQ(m_pFrame->MDIGetActive(), pFirst);
        // The client's first child has no next sibling, so the surviving document is its only
        // child window.
        EXPECT_EQ(::GetWindow(::GetWindow(m_pFrame->m_hWndMDIClient, GW_CHILD), GW_HWNDNEXT),
                  HWND());
    }
}

TEST_F(MdiClasses, MaximisedDocumentsAndTheLastOneSwitchingTheMenuBack) {
    CTestDoc* pFirst = OpenDoc("first", WS_MAXIMIZE);
    CTestDoc* pSecond = OpenDoc("second");
    ASSERT_TRUE(pFirst && pSecond);
    BOOL bMaximized = FALSE;
    // "second" was opened with no maximise style; it takes over the maximised state of the
    // document it displaces.
    EXPECT_EQ(m_pFrame->MDIGetActive(&bMaximized), pSecond);
    EXPECT_TRUE(bMaximized);
    char szTitle[64] = {};
    m_pFrame->GetWindowText(szTitle, int(sizeof szTitle));
    EXPECT_STREQ(szTitle, "Frame - [second]");

    HMENU hInit = ::CreateMenu();
    ::AppendMenu(hInit, MF_STRING, 100, "&Open");
    CTestDoc::s_hMenuWhenLast = hInit;
    // Destroying "second" activates "first", so the menu does not switch yet. Only the next call
    // leaves no successor, which is why the log holds a single line.
    pSecond->MDIDestroy();
    pFirst->MDIDestroy();
    Pump();
    EXPECT_EQ(CTestDoc::s_nLive, 0);
    EXPECT_EQ(::GetMenu(m_pFrame->m_hWnd), hInit);
    // OnMDIActivate destroyed the old bar after the swap.
    EXPECT_FALSE(::IsMenu(m_hBar));
    EXPECT_EQ(Log(), std::vector<std::string>{"menu switched back"});
    m_pFrame->GetWindowText(szTitle, int(sizeof szTitle));
    EXPECT_STREQ(szTitle, "Frame");
    EXPECT_EQ(m_pFrame->MDIGetActive(), nullptr);
}

TEST_F(MdiClasses, DestroyingTheFrameDeletesItsDocuments) {
    ASSERT_TRUE(OpenDoc("first"));
    ASSERT_TRUE(OpenDoc("second", WS_MINIMIZE));
    EXPECT_EQ(CTestDoc::s_nLive, 2);
    // Only the window goes here. The frame object does not delete itself as documents do, and
    // TearDown still deletes it.
    m_pFrame->DestroyWindow();
    Pump();
    EXPECT_EQ(CTestDoc::s_nLive, 0);
}

}  // namespace
