// Document windows: the layout of view and status line, the status line's text as the caret
// moves, minimising and restoring, switching windows, arranging them, laying them out again.

#include "tests/app_fixture.h"

// platform
#include "platform/user/clipboard.h"

// std
#include <algorithm>
#include <cstring>

namespace app_test {
namespace {

// Tells the document window that the caret moved, as the view's caret movement does.
struct CaretNotifier : CDumpView {
    static void Moved(CDumpView& view) { (view.*&CaretNotifier::NotifyCaretMoved)(); }
};

class DocumentTest : public AppFixture {
protected:
    HWND Open(const std::string& name, long lLength) {
        std::string path = m_dir.MakePatternFile(name, lLength);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return ActiveDocument();
    }
    // A child's window rectangle in its parent's client coordinates.
    static RECT InParent(HWND hWnd) {
        RECT rc;
        GetWindowRect(hWnd, &rc);
        POINT pt[2] = {{rc.left, rc.top}, {rc.right, rc.bottom}};
        ScreenToClient(GetParent(hWnd), &pt[0]);
        ScreenToClient(GetParent(hWnd), &pt[1]);
        return RECT{pt[0].x, pt[0].y, pt[1].x, pt[1].y};
    }
    // Checks the layout against the document window's client area.
    static void ExpectLaidOut(HWND hDoc, const char* szWhen) {
        CDumpFrame* pDoc = Doc(hDoc);
        RECT rcClient;
        GetClientRect(hDoc, &rcClient);
        RECT rcView = InParent(pDoc->m_view.GetSafeHwnd());
        RECT rcStatus = InParent(pDoc->m_statusLine.GetSafeHwnd());
        const int s = rcStatus.bottom - rcStatus.top;
        EXPECT_GT(s, 7) << szWhen;
        EXPECT_EQ(rcStatus.left, 0) << szWhen;
        EXPECT_EQ(rcStatus.right, rcClient.right) << szWhen;
        EXPECT_EQ(rcStatus.bottom, rcClient.bottom) << szWhen;
        // The view leaves three pixels on the left and reaches one past the right edge.
        EXPECT_EQ(rcView.left, 3) << szWhen;
        EXPECT_EQ(rcView.top, 0) << szWhen;
        EXPECT_EQ(rcView.right, rcClient.right + 1) << szWhen;
        EXPECT_EQ(rcView.bottom, rcClient.bottom - s) << szWhen;
    }
};

TEST_F(DocumentTest, ViewAboveStatusLineAndTheViewsLastColumnHidden) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 5000);
    ASSERT_TRUE(hDoc);
    ExpectLaidOut(hDoc, "maximised");
    CDumpFrame* pDoc = Doc(hDoc);
    EXPECT_EQ(GetDlgCtrlID(pDoc->m_view.GetSafeHwnd()), 1);
    EXPECT_EQ(GetDlgCtrlID(pDoc->m_statusLine.GetSafeHwnd()), 0);

    // The three-pixel strip shows the document window's background; the view's right edge,
    // the scroll bar's outer line, is not on the screen.
    RECT rcClient;
    GetClientRect(hDoc, &rcClient);
    EXPECT_EQ(m_session->pixel(hDoc, POINT{1, 10}), GetSysColor(COLOR_WINDOW));
    RECT rcView;
    GetWindowRect(pDoc->m_view.GetSafeHwnd(), &rcView);
    POINT ptLast{rcView.right - 1, rcView.top + 40};
    ScreenToClient(hDoc, &ptLast);
    EXPECT_EQ(ptLast.x, rcClient.right);
}

TEST_F(DocumentTest, StatusLineShowsLengthAndFollowsTheCaret) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 5000);
    CDumpFrame* pDoc = Doc(hDoc);
    EXPECT_STREQ(pDoc->m_statusLine.m_szText,
                 "File length: 5000      Offset dec: 0         hex: 0       ");
    // The text is on the screen: the line is not all button face.
    HWND hStatus = pDoc->m_statusLine.GetSafeHwnd();
    RECT rc;
    GetClientRect(hStatus, &rc);
    auto ink = [&] {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x)
                pixels.push_back(m_session->pixel(hStatus, POINT{x, y}));
        return pixels;
    };
    std::vector<COLORREF> before = ink();
    EXPECT_NE(std::count(before.begin(), before.end(), GetSysColor(COLOR_BTNFACE)),
              long(before.size()));

    pDoc->m_view.m_caretOffset = 4096;
    CaretNotifier::Moved(pDoc->m_view);
    EXPECT_STREQ(pDoc->m_statusLine.m_szText,
                 "File length: 5000      Offset dec: 4096      hex: 1000    ");
    ASSERT_TRUE(Idle());
    EXPECT_NE(ink(), before);
}

// A document opened read-only says so at the right end of its status line; a writable one
// shows nothing there. The mark gives way when the line is too short for it beside the text.
TEST_F(DocumentTest, AReadOnlyDocumentIsMarkedAtTheRightEndOfItsStatusLine) {
    ASSERT_TRUE(Start());
    std::string path = m_dir.MakePatternFile("ro", 5000);
    // Ink in the columns from x on, on the status line's client area.
    auto inkFrom = [&](HWND hStatus, int x) {
        RECT rc;
        GetClientRect(hStatus, &rc);
        int n = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int i = x; i < rc.right; ++i)
                n += m_session->pixel(hStatus, POINT{i, y}) != GetSysColor(COLOR_BTNFACE);
        return n;
    };
    struct Row {
        const char* name;
        BOOL bReadOnly;
    };
    for (const Row& r : {Row{"read-only", TRUE}, Row{"writable", FALSE}}) {
        SCOPED_TRACE(r.name);
        g_pMainFrame->OpenDocument(path.c_str(), r.bReadOnly);
        ASSERT_TRUE(Idle());
        CDumpFrame* pDoc = Doc(ActiveDocument());
        ASSERT_TRUE(pDoc);
        EXPECT_EQ(pDoc->m_statusLine.IsReadOnlyShown(), r.bReadOnly);
        HWND hStatus = pDoc->m_statusLine.GetSafeHwnd();
        HDC dc = GetDC(hStatus);
        HGDIOBJ old = SelectObject(dc, g_fontStatus.m_hObject);
        const int nMark = int(LOWORD(GetTextExtent(dc, "Solo lectura", 12)));
        const int nText = int(LOWORD(GetTextExtent(dc, pDoc->m_statusLine.m_szText,
                                                   int(std::strlen(pDoc->m_statusLine.m_szText)))));
        SelectObject(dc, old);
        ReleaseDC(hStatus, dc);
        RECT rc;
        GetClientRect(hStatus, &rc);
        ASSERT_GT(rc.right - nMark, nText) << "the line is too short for the test";
        EXPECT_EQ(inkFrom(hStatus, rc.right - nMark) > 0, bool(r.bReadOnly));
        // Nothing between the text and where the mark begins.
        EXPECT_EQ(inkFrom(hStatus, nText + 2) - inkFrom(hStatus, rc.right - nMark), 0);
    }
}

TEST_F(DocumentTest, MinimisingKeepsTheLayoutAndRestoringRedoesIt) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 5000);
    CDumpFrame* pDoc = Doc(hDoc);
    RECT rcViewMax = InParent(pDoc->m_view.GetSafeHwnd());

    ShowWindow(hDoc, SW_MINIMIZE);
    ASSERT_TRUE(Idle());
    ASSERT_TRUE(IsIconic(hDoc));
    RECT rcViewMin = InParent(pDoc->m_view.GetSafeHwnd());
    EXPECT_TRUE(EqualRect(&rcViewMax, &rcViewMin));

    ShowWindow(hDoc, SW_RESTORE);
    ASSERT_TRUE(Idle());
    ASSERT_FALSE(IsIconic(hDoc));
    ExpectLaidOut(hDoc, "restored");
}

TEST_F(DocumentTest, SwitchingDocumentsKeepsTheMainMenuAndTracksTheActiveOne) {
    ASSERT_TRUE(Start());
    HWND hFirst = Open("first", 64);
    HWND hSecond = Open("second", 64);
    EXPECT_TRUE(IsZoomed(hSecond));
    EXPECT_EQ(g_pActiveDoc, Doc(hSecond));
    SendMessage(Client(), WM_MDIACTIVATE, WPARAM(WORD(hFirst)), 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(g_pActiveDoc, Doc(hFirst));
    EXPECT_TRUE(ShowsMainMenu());
    EXPECT_EQ(GetFocus(), Doc(hFirst)->m_view.GetSafeHwnd());
}

TEST_F(DocumentTest, CascadeAndTileArrangeTheDocumentsAndEachLaysItselfOut) {
    ASSERT_TRUE(Start());
    Open("a", 64);
    Open("b", 64);
    Open("c", 64);
    RECT rcClient;
    GetClientRect(Client(), &rcClient);

    ASSERT_TRUE(ChooseByAccelerator(IDM_WINDOW_CASCADE));
    std::vector<HWND> docs = Documents();
    ASSERT_EQ(docs.size(), 3u);
    std::vector<RECT> rcs;
    for (HWND h : docs) {
        EXPECT_FALSE(IsZoomed(h));
        rcs.push_back(InParent(h));
        ExpectLaidOut(h, "cascaded");
    }
    // Staggered: no two share a top-left corner.
    EXPECT_NE(rcs[0].left, rcs[1].left);
    EXPECT_NE(rcs[1].top, rcs[2].top);

    ASSERT_TRUE(ChooseByAccelerator(
        IDM_WINDOW_TILE));  // horizontal, one above the other across the whole width
    rcs.clear();
    for (HWND h : Documents()) {
        RECT rc = InParent(h);
        EXPECT_EQ(rc.left, 0);
        EXPECT_EQ(rc.right, rcClient.right);
        rcs.push_back(rc);
        ExpectLaidOut(h, "tiled");
    }
    std::sort(rcs.begin(), rcs.end(), [](const RECT& a, const RECT& b) { return a.top < b.top; });
    EXPECT_EQ(rcs[0].top, 0);
    EXPECT_EQ(rcs[0].bottom, rcs[1].top);
    EXPECT_EQ(rcs[1].bottom, rcs[2].top);
    EXPECT_EQ(rcs[2].bottom, rcClient.bottom);

    // The menu's "&Cascada" staggers them again.
    ASSERT_TRUE(Choose(IDM_WINDOW_CASCADE));
    docs = Documents();
    ASSERT_EQ(docs.size(), 3u);
    EXPECT_NE(InParent(docs[0]).left, InParent(docs[1]).left);
    EXPECT_NE(InParent(docs[1]).top, InParent(docs[2]).top);
}

TEST_F(DocumentTest, RefreshAllDocumentsLaysOutEveryWindowInPlace) {
    ASSERT_TRUE(Start());
    Open("a", 5000);
    Open("b", 5000);
    ASSERT_TRUE(Choose(IDM_WINDOW_TILE));
    std::vector<RECT> before;
    for (HWND h : Documents()) {
        before.push_back(InParent(h));
        // Forgotten geometry that only a size change computes again.
        Doc(h)->m_view.m_lines = -1;
    }
    RefreshAllDocuments();
    ASSERT_TRUE(Idle());
    std::vector<HWND> docs = Documents();
    ASSERT_EQ(docs.size(), before.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        RECT rc = InParent(docs[i]);
        EXPECT_TRUE(EqualRect(&rc, &before[i])) << i;
        EXPECT_TRUE(IsWindowVisible(docs[i])) << i;
        EXPECT_GT(Doc(docs[i])->m_view.m_lines, 0) << i;
        ExpectLaidOut(docs[i], "refreshed");
    }
}

TEST_F(DocumentTest, MenuStatesFollowTheActiveDocument) {
    ASSERT_TRUE(Start());
    HWND hDoc = Open("f", 64);
    CDumpFrame* pDoc = Doc(hDoc);
    HMENU hMenu = GetMenu(m_hFrame);
    auto grayed = [&](UINT nID) {
        SendMessage(m_hFrame, WM_INITMENU, WPARAM(WORD(hMenu)), 0);
        return (GetMenuState(hMenu, nID, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    OpenClipboard(m_hFrame);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(grayed(101));
    // Chosen with the keys, a grayed item sends nothing and its menu waits for another key.
    EXPECT_FALSE(Choose(IDM_FILE_SAVE));
    EXPECT_TRUE(m_bMenuLeftOpen);
    EXPECT_TRUE(m_commands.empty());
    EXPECT_TRUE(grayed(200));
    EXPECT_TRUE(grayed(201));
    EXPECT_TRUE(grayed(202));

    pDoc->m_view.m_file.SetByte(3, 1);
    pDoc->m_view.m_anchorOffset = 2;
    pDoc->m_view.m_caretOffset = 9;
    EXPECT_FALSE(grayed(101));
    EXPECT_FALSE(grayed(200));
    EXPECT_FALSE(grayed(201));

    // Another program's plain text, or the private format, enables Paste.
    m_session->host().hostClipboard({{"text/plain;charset=utf-8", {'h', 'i'}}});
    EXPECT_FALSE(grayed(202));
}

}  // namespace
}  // namespace app_test
