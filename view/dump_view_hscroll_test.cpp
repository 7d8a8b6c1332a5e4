// Scrolling sideways: a view narrower than its lines gets a horizontal scroll bar, scrolls by
// column, by page and to the thumb, keeps the caret in sight, and maps clicks through the
// scroll.
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// std
#include <vector>

namespace view_test {
namespace {

class DumpViewHScrollTest : public ViewFixture {
protected:
    void HScroll(UINT nCode, UINT nPos = 0) {
        ::SendMessage(View(), WM_HSCROLL, nCode, LPARAM(nPos));
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    int HRangeMax() const {
        int nMin = -1, nMax = -1;
        GetScrollRange(View(), SB_HORZ, &nMin, &nMax);
        return nMax;
    }
    // Whether the view's client area shows what painting it afresh, background included,
    // gives: nothing stale left by the moves.
    ::testing::AssertionResult SameAsFullRepaint() {
        RECT rc;
        GetClientRect(View(), &rc);
        std::vector<COLORREF> before;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x) before.push_back(Pixel(x, y));
        ::InvalidateRect(View(), nullptr, TRUE);
        Paint();
        size_t i = 0;
        for (int y = 0; y < rc.bottom; ++y)
            for (int x = 0; x < rc.right; ++x, ++i)
                if (before[i] != Pixel(x, y))
                    return ::testing::AssertionFailure() << "stale pixel at " << x << "," << y;
        return ::testing::AssertionSuccess();
    }
    // What the row should show from the first visible column: the whole cells in sight.
    std::string Shown(long lLine) {
        std::string text = LineText(lLine).substr(size_t(m_view->m_leftColumn));
        if (int(text.size()) > m_view->m_columns)
            text.resize(size_t(m_view->m_columns));
        return text;
    }
};

TEST_F(DumpViewHScrollTest, OnlyAViewNarrowerThanTheLineHasTheBar) {
    struct Case {
        const char* name;
        int nColumns;  // cells beside the vertical bar
        int nMaxLeft;
    } cases[] = {
        {"wider", 80, 0},
        {"exactly a line", kDumpLineColumns, 0},
        {"one column short", kDumpLineColumns - 1, 1},
        {"half a line", 38, kDumpLineColumns - 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view = std::make_unique<CDumpView>();
        Show(m_dir.MakePatternFile("f", 100000), 20, c.nColumns);
        EXPECT_EQ(m_view->m_columns, c.nColumns);
        EXPECT_EQ(m_view->m_maxLeftColumn, c.nMaxLeft);
        EXPECT_EQ(HRangeMax(), c.nMaxLeft);
        RECT rc;
        GetClientRect(View(), &rc);
        // The bar takes its height from the client area, and the lines follow.
        const int cyBar = c.nMaxLeft ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        EXPECT_EQ(rc.bottom, 20 * g_cyChar - cyBar);
        EXPECT_EQ(m_view->m_lines, rc.bottom / g_cyChar);
    }
}

TEST_F(DumpViewHScrollTest, LinePageAndThumbStepsMoveThePicture) {
    Show(m_dir.MakePatternFile("f", 100000), 20, 30);
    ASSERT_EQ(m_view->m_maxLeftColumn, kDumpLineColumns - 30);
    struct Step {
        const char* name;
        UINT nCode;
        UINT nPos;
        int nLeft;
    } steps[] = {
        {"line left at the start", SB_LINELEFT, 0, 0},
        {"line right", SB_LINERIGHT, 0, 1},
        {"page right", SB_PAGERIGHT, 0, 31},
        {"page right to the end", SB_PAGERIGHT, 0, kDumpLineColumns - 30},
        {"line right at the end", SB_LINERIGHT, 0, kDumpLineColumns - 30},
        {"line left", SB_LINELEFT, 0, kDumpLineColumns - 31},
        {"page left", SB_PAGELEFT, 0, kDumpLineColumns - 61},
        {"thumb dragged", SB_THUMBTRACK, 12, 12},
        {"thumb released", SB_THUMBPOSITION, 40, 40},
        {"far right", SB_RIGHT, 0, kDumpLineColumns - 30},
        {"far left", SB_LEFT, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        HScroll(s.nCode, s.nPos);
        EXPECT_EQ(m_view->m_leftColumn, s.nLeft);
        EXPECT_EQ(GetScrollPos(View(), SB_HORZ), s.nLeft);
        for (int nRow : {0, 7, m_view->m_lines - 1}) EXPECT_TRUE(RowShows(nRow, Shown(nRow * 16L)));
        EXPECT_TRUE(SameAsFullRepaint());
    }
}

TEST_F(DumpViewHScrollTest, TheCaretScrollsIntoViewSideways) {
    Show(m_dir.MakePatternFile("f", 100000), 20, 40);
    ::SetFocus(View());
    ASSERT_TRUE(m_session.runUntilIdle());
    struct Case {
        const char* keys;
        int nLeft;
        int nCaretColumn;  // of the dump line
    } cases[] = {
        // The last pair comes into sight whole, the caret on its low digit.
        {"End", DumpPairColumn(15) + 2 - 40, DumpPairColumn(15) + 1},
        // The character pane is further right still.
        {"Tab", DumpCharColumn(15) + 1 - 40, DumpCharColumn(15)},
        // The line's first character is in sight already.
        {"Home", DumpCharColumn(15) + 1 - 40, DumpCharColumn(0)},
        {"Tab", DumpPairColumn(0), DumpPairColumn(0)},
        // A move within sight does not scroll.
        {"Right", DumpPairColumn(0), DumpPairColumn(0) + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        m_session.press(c.keys);
        ASSERT_TRUE(m_session.runUntilIdle());
        EXPECT_EQ(m_view->m_leftColumn, c.nLeft);
        platform::testing::CaretState caret = m_session.caret();
        EXPECT_TRUE(caret.visible);
        EXPECT_EQ(caret.pos.x, (c.nCaretColumn - c.nLeft) * g_cxChar);
        // The companion cell in the other pane is marked wherever it went.
        EXPECT_TRUE(SameAsFullRepaint());
    }
}

TEST_F(DumpViewHScrollTest, TheCompanionCellIsMarkedAfterScrollingToIt) {
    Show(m_dir.MakePatternFile("f", 100000), 20, 30);
    ::SetFocus(View());
    ASSERT_TRUE(m_session.runUntilIdle());
    // The caret on byte 3's pair, its character out of sight; then the picture is scrolled
    // until only the character pane shows.
    m_view->MoveCaret(3, 0, TRUE);
    ASSERT_EQ(m_view->m_leftColumn, 0);
    for (int i = 0; i < 30; ++i) HScroll(SB_LINERIGHT);
    ASSERT_EQ(m_view->m_leftColumn, 30);
    HScroll(SB_THUMBPOSITION, kDumpLineColumns - 30);
    EXPECT_EQ(Background(0, DumpCharColumn(3) - m_view->m_leftColumn), g_rgbBtnFace);
    EXPECT_EQ(Background(0, DumpCharColumn(4) - m_view->m_leftColumn), g_rgbWindow);
    EXPECT_TRUE(SameAsFullRepaint());
}

TEST_F(DumpViewHScrollTest, ClicksAndTheWiderWindowFollowTheScroll) {
    Show(m_dir.MakePatternFile("f", 100000), 20, 30);
    HScroll(SB_THUMBPOSITION, 40);
    // Column 1 of the client area is column 41 of the line: byte 10's high digit.
    m_session.click(View(), POINT{g_cxChar + g_cxChar / 2, g_cyChar + 1});
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_EQ(m_view->m_caretOffset, 16 + 10);
    EXPECT_EQ(m_view->m_nibble, 0);
    EXPECT_TRUE(m_view->m_hexPane);
    EXPECT_EQ(m_view->m_leftColumn, 40);

    // Wide enough again: the bar goes and the line shows from its first column.
    m_view->MoveWindow(0, 0, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), 20 * g_cyChar);
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_EQ(m_view->m_leftColumn, 0);
    EXPECT_EQ(HRangeMax(), 0);
    EXPECT_TRUE(RowShows(0, LineText(0)));
    EXPECT_TRUE(SameAsFullRepaint());
}

}  // namespace
}  // namespace view_test
