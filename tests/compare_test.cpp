// Comparing two windows as a user does it: Comparar with its dialog, the two windows side by
// side and scrolled together, the colours of differing bytes, the counts on the status lines,
// F6 and Shift+F6, edits and undo refreshing it all, and the ways a comparison ends.

#include "tests/app_fixture.h"

// program
#include "shell/compare_session.h"

// platform
#include "platform/kernel/wsprintf.h"

// std
#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace app_test {
namespace {

constexpr const char* kDialog = "Comparar";

class CompareTest : public AppFixture {
protected:
    // Two files of lLength pattern bytes; B has nRuns runs of 1 to 3 flipped bytes, at
    // offsets that keep apart, and its length may differ.
    void MakePair(long lLength, int nRuns, long lLengthB = -1) {
        if (lLengthB < 0)
            lLengthB = lLength;
        m_a.resize(size_t(lLength));
        m_b.resize(size_t(lLengthB));
        for (long o = 0; o < lLength; ++o) m_a[size_t(o)] = PatternByte(o);
        for (long o = 0; o < lLengthB; ++o) m_b[size_t(o)] = PatternByte(o);
        std::mt19937 rng(32);
        const long lStep = std::min(lLength, lLengthB) / (nRuns + 1);
        for (int i = 0; i < nRuns; ++i) {
            const long o = lStep * (i + 1) + long(rng() % (lStep / 2));
            const long n = 1 + long(rng() % 3);
            m_runs.push_back(o);
            for (long k = o; k < o + n; ++k) m_b[size_t(k)] ^= 0x5A;
            m_lBytes += n;
        }
        if (lLengthB != lLength) {
            m_runs.push_back(std::min(lLength, lLengthB));
            m_lBytes += std::abs(lLength - lLengthB);
        }
        m_pathA = m_dir.MakeFile("first.bin", m_a);
        m_pathB = m_dir.MakeFile("second.bin", m_b);
    }

    // Both files open, the first active: the state Comparar starts from.
    void OpenBoth() {
        ASSERT_TRUE(Start());
        g_pMainFrame->OpenDocument(m_pathB.c_str(), FALSE);
        g_pMainFrame->OpenDocument(m_pathA.c_str(), FALSE);
        ASSERT_TRUE(Idle());
        m_pA = Doc(ActiveDocument());
        for (HWND h : Documents())
            if (Doc(h) != m_pA)
                m_pB = Doc(h);
        ASSERT_TRUE(m_pA && m_pB);
    }

    // "&Ventanas" / "C&omparar...", taking the dialog's first choice: the active window and
    // the other one.
    void Compare() {
        OnDialog(kDialog, [this](HWND) { m_session->press("Enter"); });
        Keys({"Alt+v", "o"});
        ASSERT_TRUE(m_unexpected.empty()) << m_unexpected.front();
        ASSERT_NE(CCompareSession::Current(), nullptr);
    }
    void Keys(const std::vector<std::string>& keys) {
        for (const std::string& k : keys) m_session->press(k);
        ASSERT_TRUE(Idle());
    }

    static std::string Counts(long lBytes, long lRuns) {
        return "Differ: " + std::to_string(lBytes) + " bytes, " + std::to_string(lRuns) + " runs";
    }
    static bool EndsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
    // Both status lines show exactly these counts, the count being done. The count runs on a
    // thread of its own, in real time, while the session's clock is virtual: the wait is for
    // the condition, with a real deadline.
    ::testing::AssertionResult ShowsCounts(long lBytes, long lRuns) {
        const std::string want = Counts(lBytes, lRuns);
        auto shown = [&] {
            return EndsWith(m_pA->m_statusLine.m_szText, want) &&
                   EndsWith(m_pB->m_statusLine.m_szText, want);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shown() && std::chrono::steady_clock::now() < deadline) {
            m_session->runFor(100);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (shown())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "status lines \"" << m_pA->m_statusLine.m_szText << "\" and \""
               << m_pB->m_statusLine.m_szText << "\", not ending in \"" << want << "\"";
    }
    static std::string OffsetField(long lOffset) {
        char sz[64];
        wsprintf_n(sz, sizeof sz, "Offset dec: %-8ld  hex: %-8lX", lOffset, lOffset);
        return sz;
    }
    static bool ShowsOffset(CDumpFrame* pDoc, long lOffset) {
        return std::string(pDoc->m_statusLine.m_szText).find(OffsetField(lOffset)) !=
               std::string::npos;
    }
    // The background of the byte's first hexadecimal digit, at the cell's top-left pixel.
    COLORREF HexBackground(CDumpFrame* pDoc, long lOffset) {
        POINT hexCell, charCell;
        if (!pDoc->m_view.OffsetToCells(lOffset, hexCell, charCell))
            return COLORREF(-1);
        return m_session->pixel(pDoc->m_view.m_hWnd, hexCell);
    }

    std::vector<BYTE> m_a, m_b;
    std::vector<long> m_runs;
    long m_lBytes = 0;
    std::string m_pathA, m_pathB;
    CDumpFrame* m_pA = nullptr;
    CDumpFrame* m_pB = nullptr;
};

TEST_F(CompareTest, TheTwoWindowsSitSideBySideScrollTogetherAndShowTheCounts) {
    MakePair(3 << 20, 300);
    OpenBoth();
    Compare();

    // Side by side, filling the client; neither maximised.
    RECT rcClient;
    GetClientRect(Client(), &rcClient);
    RECT rcA, rcB;
    GetWindowRect(m_pA->m_hWnd, &rcA);
    GetWindowRect(m_pB->m_hWnd, &rcB);
    EXPECT_FALSE(IsZoomed(m_pA->m_hWnd));
    EXPECT_EQ(rcA.right, rcB.left);
    EXPECT_EQ(rcA.top, rcB.top);
    EXPECT_EQ((rcA.right - rcA.left) + (rcB.right - rcB.left), rcClient.right);
    EXPECT_EQ(ActiveDocument(), m_pA->m_hWnd);

    EXPECT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));

    // A page in one is a page in the other; so is a caret move and a scroll-bar click.
    Keys({"PageDown", "PageDown", "Down"});
    EXPECT_NE(m_pA->m_view.m_topOffset, 0);
    EXPECT_EQ(m_pB->m_view.m_topOffset, m_pA->m_view.m_topOffset);
    EXPECT_EQ(m_pB->m_view.m_caretOffset, m_pA->m_view.m_caretOffset);
    EXPECT_TRUE(ShowsOffset(m_pB, m_pA->m_view.m_caretOffset));
    SendMessage(m_pB->m_view.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(m_pA->m_view.m_topOffset, m_pB->m_view.m_topOffset);

    // F6 from the start goes run by run, both carets together; Shift+F6 from the end back.
    Keys({"Ctrl+Home"});
    for (size_t i = 0; i < 5; ++i) {
        Keys({"F6"});
        EXPECT_EQ(m_pA->m_view.m_caretOffset, m_runs[i]) << "run " << i;
        EXPECT_EQ(m_pB->m_view.m_caretOffset, m_runs[i]) << "run " << i;
        EXPECT_TRUE(ShowsOffset(m_pA, m_runs[i]));
        EXPECT_TRUE(ShowsOffset(m_pB, m_runs[i]));
    }
    // The caret's line is in view, in both.
    POINT hexCell, charCell;
    EXPECT_TRUE(m_pA->m_view.OffsetToCells(m_runs[4], hexCell, charCell));
    EXPECT_TRUE(m_pB->m_view.OffsetToCells(m_runs[4], hexCell, charCell));
    Keys({"Ctrl+End", "Shift+F6"});
    EXPECT_EQ(m_pA->m_view.m_caretOffset, m_runs.back());
    Keys({"Shift+F6"});
    EXPECT_EQ(m_pB->m_view.m_caretOffset, m_runs[m_runs.size() - 2]);
    EXPECT_TRUE(m_boxes.empty());

    // Past the last run, and before the first: nothing, said so.
    Keys({"Ctrl+End", "F6"});
    Keys({"Ctrl+Home", "Shift+F6"});
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"No more differences", "No more differences"}));
    EXPECT_EQ(m_pA->m_view.m_caretOffset, 0);
}

TEST_F(CompareTest, DifferingBytesHaveTheirOwnBackgroundInBothWindows) {
    MakePair(64 << 10, 20);
    OpenBoth();
    Compare();
    ASSERT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
    const long lRun = m_runs[0];
    Keys({"F6"});
    ASSERT_EQ(m_pA->m_view.m_caretOffset, lRun);
    // The windows are narrower than a line: the hexadecimal pane shows the colour. The
    // active view's caret stands on the run's first high digit; its low digit is coloured.
    POINT hexCell, charCell;
    ASSERT_TRUE(m_pA->m_view.OffsetToCells(lRun, hexCell, charCell));
    EXPECT_EQ(m_session->pixel(m_pA->m_view.m_hWnd, POINT{hexCell.x + g_cxChar, hexCell.y}),
              kRgbDifferent);
    EXPECT_EQ(HexBackground(m_pB, lRun), kRgbDifferent);
    EXPECT_EQ(HexBackground(m_pB, lRun - 1), g_rgbWindow);
    EXPECT_EQ(HexBackground(m_pA, lRun - 16), g_rgbWindow);

    // Typing the other file's byte over the difference takes the colour from both windows
    // and the byte from the counts; undo brings both back.
    const BYTE other = m_b[size_t(lRun)];
    const char digits[] = "0123456789ABCDEF";
    const long lRunBytes =
        std::count_if(m_b.begin() + lRun, m_b.begin() + lRun + 3, [&, o = lRun](BYTE) mutable {
            bool b = m_a[size_t(o)] != m_b[size_t(o)];
            ++o;
            return b;
        });
    m_session->type(std::string{digits[other >> 4], digits[other & 15]});
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShowsCounts(m_lBytes - 1, long(m_runs.size()) - (lRunBytes == 1 ? 1 : 0)));
    EXPECT_EQ(HexBackground(m_pB, lRun), g_rgbWindow);

    Answer("y");
    Keys({"Ctrl+z"});
    EXPECT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
    EXPECT_EQ(HexBackground(m_pB, lRun), kRgbDifferent);

    // So do undoing the last change and doing it again.
    Keys({"Ctrl+Home", "F6"});
    m_session->type(std::string{digits[other >> 4], digits[other & 15]});
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShowsCounts(m_lBytes - 1, long(m_runs.size()) - (lRunBytes == 1 ? 1 : 0)));
    Keys({"Alt+Backspace", "Alt+Backspace"});
    EXPECT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
    EXPECT_EQ(HexBackground(m_pB, lRun), kRgbDifferent);
    Keys({"Ctrl+y", "Ctrl+y"});
    EXPECT_TRUE(ShowsCounts(m_lBytes - 1, long(m_runs.size()) - (lRunBytes == 1 ? 1 : 0)));
    Answer("y");
    Keys({"Ctrl+z"});
    EXPECT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));

    // A pending change that makes a difference where there was none.
    Keys({"Ctrl+Home"});
    m_session->type(std::string{digits[(m_a[0] >> 4) ^ 1], digits[m_a[0] & 15]});
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(ShowsCounts(m_lBytes + 1, long(m_runs.size()) + 1));
    EXPECT_EQ(HexBackground(m_pB, 0), kRgbDifferent);
}

TEST_F(CompareTest, PastTheShorterFilesEndEveryByteDiffers) {
    MakePair(40000, 3, 30000);
    OpenBoth();
    Compare();
    ASSERT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
    // From the shorter window, F6 reaches the tail: the longer window's caret stands there,
    // the shorter one's on its last byte.
    SendMessage(Client(), WM_MDIACTIVATE, WPARAM(WORD(m_pB->m_hWnd)), 0);
    ASSERT_TRUE(Idle());
    Keys({"F6", "F6", "F6", "F6"});
    EXPECT_EQ(m_pA->m_view.m_caretOffset, 30000);
    EXPECT_EQ(m_pB->m_view.m_caretOffset, 29999);
    EXPECT_EQ(HexBackground(m_pA, 30000), kRgbDifferent);
    Keys({"F6"});
    EXPECT_EQ(m_boxes, std::vector<std::string>{"No more differences"});
    Keys({"Shift+F6"});
    EXPECT_EQ(m_pB->m_view.m_caretOffset, m_runs[2]);
}

TEST_F(CompareTest, EndingTheComparisonTakesItsMarksAway) {
    MakePair(64 << 10, 5);
    OpenBoth();

    // The buscar items are there only while comparing; Terminar is greyed without one.
    auto searchItems = [this] {
        HMENU hSearch = GetSubMenu(GetMenu(m_hFrame), 2);
        return GetMenuItemCount(hSearch);
    };
    const int nItems = searchItems();
    Compare();
    ASSERT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
    EXPECT_EQ(searchItems(), nItems + 3);

    struct Ending {
        const char* name;
        std::function<void()> end;
    };
    const Ending endings[] = {
        {"Terminar comparacion",
         [&] {
             Keys({"Alt+v", "t"});
         }},
        {"comparing another pair",
         [&] {
             g_pMainFrame->OpenDocument(m_pathB.c_str(), FALSE);
             ASSERT_TRUE(Idle());
             CCompareSession::Begin(Doc(ActiveDocument()), m_pB);
             ASSERT_TRUE(Idle());
             EXPECT_NE(CCompareSession::Current(), nullptr);
             EXPECT_EQ(m_pB->m_view.GetComparePeer(), &Doc(ActiveDocument())->m_view);
             CDumpFrame* pThird = Doc(ActiveDocument());
             EXPECT_EQ(m_pA->m_view.GetComparePeer(), nullptr);
             CCompareSession::End();
             pThird->SendMessage(WM_CLOSE);
             ASSERT_TRUE(Idle());
         }},
        {"closing one window",
         [&] {
             m_pB->SendMessage(WM_CLOSE);
             m_pB = nullptr;
         }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        if (!CCompareSession::Current()) {
            SendMessage(Client(), WM_MDIACTIVATE, WPARAM(WORD(m_pA->m_hWnd)), 0);
            Compare();
            ASSERT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
        }
        ending.end();
        ASSERT_TRUE(Idle());
        EXPECT_EQ(CCompareSession::Current(), nullptr);
        EXPECT_EQ(m_pA->m_view.GetComparePeer(), nullptr);
        EXPECT_EQ(std::string(m_pA->m_statusLine.m_szText).find("Differ"), std::string::npos);
        EXPECT_EQ(searchItems(), nItems);
        m_pA->m_view.ScrollToOffset(m_runs[0], TRUE);
        EXPECT_EQ(HexBackground(m_pA, m_runs[0]), g_rgbWindow);
        Keys({"F6"});
        EXPECT_TRUE(m_boxes.empty());
        EXPECT_TRUE(m_unexpected.empty());
    }
    EXPECT_EQ(Documents().size(), 1u);
}

TEST_F(CompareTest, OtroArchivoComparesTheFirstWithAFileItOpens) {
    MakePair(64 << 10, 7);
    ASSERT_TRUE(Start());
    g_pMainFrame->OpenDocument(m_pathA.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    m_pA = Doc(ActiveDocument());
    OnDialog(kDialog, [this](HWND) { m_session->press("Alt+o"); });
    OnDialog("Open", [this](HWND) {
        m_session->type(m_pathB);
        m_session->press("Enter");
    });
    Keys({"Alt+v", "o"});
    ASSERT_TRUE(m_unexpected.empty()) << m_unexpected.front();
    ASSERT_EQ(Documents().size(), 2u);
    // The first stays the active window.
    EXPECT_EQ(Doc(ActiveDocument()), m_pA);
    for (HWND h : Documents())
        if (Doc(h) != m_pA)
            m_pB = Doc(h);
    ASSERT_NE(m_pB, nullptr);
    EXPECT_EQ(std::string(m_pB->m_view.m_path), m_pathB);
    EXPECT_EQ(m_pA->m_view.GetComparePeer(), &m_pB->m_view);
    EXPECT_TRUE(ShowsCounts(m_lBytes, long(m_runs.size())));
}

TEST_F(CompareTest, TheDialogGreysOkForOneWindowTwice) {
    MakePair(8192, 2);
    OpenBoth();
    // The second list's choice moved onto the first's: OK greys and Enter does nothing.
    bool bEnabledBefore = false, bEnabledAfter = true, bStillOpen = false;
    OnDialog(kDialog, [&](HWND hDialog) {
        bEnabledBefore = IsWindowEnabled(GetDlgItem(hDialog, IDOK));
        m_session->press("Tab");
        m_session->press("Home");
        m_session->press("Enter");
        m_session->runUntilIdle();
        bEnabledAfter = IsWindowEnabled(GetDlgItem(hDialog, IDOK));
        bStillOpen = IsWindowVisible(hDialog);
        m_session->press("Escape");
    });
    Keys({"Alt+v", "o"});
    EXPECT_TRUE(bEnabledBefore);
    EXPECT_FALSE(bEnabledAfter);
    EXPECT_TRUE(bStillOpen);
    EXPECT_EQ(CCompareSession::Current(), nullptr);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace app_test
