// What the view paints: the lines, the background around them, the selection, pending changes
// in red, the caret's companion cell with the focus and without, and a read error mid-paint.
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// std
#include <cerrno>
#include <string>
#include <vector>

namespace view_test {
namespace {

class DumpViewPaintTest : public ViewFixture {
protected:
    // Covers the client area with a colour the view never paints.
    void Smear(COLORREF rgb) {
        HDC dc = GetDC(View());
        HBRUSH brush = CreateSolidBrush(rgb);
        RECT rc;
        GetClientRect(View(), &rc);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        ReleaseDC(View(), dc);
    }
    void Select(long lAnchor, long lCaret) {
        m_view->m_anchorOffset = lAnchor;
        m_view->m_caretOffset = lCaret;
        RepaintAll();
    }
};

constexpr COLORREF kSmear = RGB(0, 255, 0);

TEST_F(DumpViewPaintTest, ASmallFileShowsItsLinesAndWindowColourAroundThem) {
    Show(m_dir.MakePatternFile("f", 40), 20);
    // Half a line more than whole lines: the part below them is background too.
    m_view->MoveWindow(0, 0, 80 * g_cxChar, 20 * g_cyChar + g_cyChar / 2);
    ASSERT_TRUE(m_session.runUntilIdle());
    ASSERT_EQ(m_view->m_lines, 20);

    for (int nRow = 0; nRow < 3; ++nRow) EXPECT_TRUE(RowShows(nRow, LineText(nRow * 16)));
    // The last line holds 8 bytes; the places of the missing ones are blank.
    EXPECT_TRUE(HasInk(2, DumpPairColumn(7), 2));
    EXPECT_FALSE(HasInk(2, DumpPairColumn(8), 2));
    EXPECT_TRUE(HasInk(2, DumpCharColumn(7)));
    EXPECT_FALSE(HasInk(2, DumpCharColumn(8)));
    EXPECT_EQ(Background(0, 0, kDumpLineColumns), g_rgbWindow);

    // Below the last line, right of the dump and below the whole lines: only window colour.
    for (int nRow = 3; nRow < 20; ++nRow)
        EXPECT_EQ(CellColours(nRow, 0, kDumpLineColumns).size(), 1u) << "row " << nRow;
    EXPECT_EQ(Background(10, 0, kDumpLineColumns), g_rgbWindow);
    EXPECT_EQ(CellColours(0, kDumpLineColumns, 4).size(), 1u);
    EXPECT_EQ(Background(0, kDumpLineColumns, 4), g_rgbWindow);
    EXPECT_EQ(Pixel(3 * g_cxChar, 20 * g_cyChar + g_cyChar / 2 - 1), g_rgbWindow);
    EXPECT_EQ(Pixel(78 * g_cxChar, 20 * g_cyChar + 1), g_rgbWindow);
}

TEST_F(DumpViewPaintTest, ShrinkingLeavesNoOldTextInThePartLineBelowTheWholeLines) {
    Show(m_dir.MakePatternFile("f", 4000), 20);
    ASSERT_TRUE(RowShows(10, LineText(10 * 16)));
    // Ten and a half lines: row 10 was a whole line with text; now it is the part line.
    m_view->MoveWindow(0, 0, 80 * g_cxChar, 10 * g_cyChar + g_cyChar / 2);
    ASSERT_TRUE(m_session.runUntilIdle());
    ASSERT_EQ(m_view->m_lines, 10);
    auto partLineIsBlank = [&] {
        RECT rcClient;
        ::GetClientRect(View(), &rcClient);
        for (int y = 10 * g_cyChar; y < rcClient.bottom; ++y)
            for (int x = 0; x < rcClient.right; ++x)
                if (Pixel(x, y) != g_rgbWindow)
                    return false;
        return true;
    };
    EXPECT_TRUE(partLineIsBlank());
    // And it stays so while the lines above it scroll.
    ::SendMessage(View(), WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_TRUE(partLineIsBlank());
    EXPECT_TRUE(RowShows(9, LineText(10 * 16)));
}

TEST_F(DumpViewPaintTest, TheSelectionBandRunsFromTheFirstDigitToTheLastInBothPanes) {
    Show(m_dir.MakePatternFile("f", 100), 20);
    struct Cell {
        int nRow, nColumn;
        bool bSelected;
    } cells[] = {
        {0, 9, false},
        {0, DumpPairColumn(4) + 1, false},
        {0, DumpPairColumn(4) + 2, false},  // the blank before the first selected pair
        {0, DumpPairColumn(5), true},
        {0, DumpPairColumn(5) + 2, true},
        {0, 34, true},  // the extra blank
        {0, 57, true},
        {0, 58, false},
        {0, DumpCharColumn(4), false},
        {0, DumpCharColumn(5), true},
        {0, 75, true},
        {1, 10, true},
        {1, DumpPairColumn(4) + 1, true},   // low digit of the last selected byte
        {1, DumpPairColumn(4) + 2, false},  // the blank after it
        {1, DumpCharColumn(4), true},
        {1, DumpCharColumn(5), false},
        {2, 10, false},
    };
    for (auto [lAnchor, lCaret] : {std::pair{5L, 20L}, std::pair{20L, 5L}}) {
        SCOPED_TRACE(lAnchor);
        Select(lAnchor, lCaret);
        for (const Cell& c : cells)
            EXPECT_EQ(Background(c.nRow, c.nColumn), c.bSelected ? g_rgbHighlight : g_rgbWindow)
                << "row " << c.nRow << " column " << c.nColumn;
        EXPECT_TRUE(HasPixelOf(0, DumpPairColumn(5), g_rgbHighlightText));
    }
    // An empty selection marks nothing.
    Select(20, 20);
    EXPECT_EQ(Background(1, DumpPairColumn(4)), g_rgbWindow);
    EXPECT_TRUE(RowShows(1, LineText(16)));
}

TEST_F(DumpViewPaintTest, PendingChangesAreRedOnWhateverBackgroundTheCellHas) {
    Show(m_dir.MakePatternFile("f", 100), 20);
    m_view->m_file.SetByte(7, 0x41);   // inside the selection
    m_view->m_file.SetByte(50, 0x42);  // outside it
    m_view->m_file.SetByte(20, 0x43);  // the caret byte
    Select(5, 20);
    struct Cell {
        const char* name;
        int nRow, nColumn, nCells;
        COLORREF rgbBack;
    } cells[] = {
        {"selected pair", 0, DumpPairColumn(7), 2, g_rgbHighlight},
        {"selected character", 0, DumpCharColumn(7), 1, g_rgbHighlight},
        {"unselected pair", 3, DumpPairColumn(2), 2, g_rgbWindow},
        {"unselected character", 3, DumpCharColumn(2), 1, g_rgbWindow},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Background(c.nRow, c.nColumn, c.nCells), c.rgbBack);
        EXPECT_TRUE(HasPixelOf(c.nRow, c.nColumn, g_rgbChanged, c.nCells));
    }
    // Unchanged bytes keep their colours.
    EXPECT_FALSE(HasPixelOf(0, DumpPairColumn(6), g_rgbChanged, 2));
    EXPECT_TRUE(HasPixelOf(0, DumpPairColumn(6), g_rgbHighlightText, 2));

    // The companion cell of a changed caret byte: red on button face, with the focus.
    ::SetFocus(View());
    EXPECT_EQ(Background(1, DumpCharColumn(4)), g_rgbBtnFace);
    EXPECT_TRUE(HasPixelOf(1, DumpCharColumn(4), g_rgbChanged));
}

TEST_F(DumpViewPaintTest, TheFocusShowsTheCaretAndTheCompanionCell) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    m_view->m_caretOffset = m_view->m_anchorOffset = 30;
    RepaintAll();
    EXPECT_FALSE(m_session.caret().exists);
    EXPECT_EQ(Background(1, DumpCharColumn(14)), g_rgbWindow);

    ::SetFocus(View());
    EXPECT_TRUE(m_view->m_hasFocus);
    struct Case {
        const char* name;
        BOOL bHexPane;
        int nNibble;
        int nCaretColumn;      // the system caret
        int nCompanionColumn;  // drawn in the caret colours
        int nCompanionCells;
    } cases[] = {
        {"hex pane, high digit", TRUE, 0, DumpPairColumn(14), DumpCharColumn(14), 1},
        {"hex pane, low digit", TRUE, 1, DumpPairColumn(14) + 1, DumpCharColumn(14), 1},
        {"character pane", FALSE, 1, DumpCharColumn(14), DumpPairColumn(14), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->m_hexPane = c.bHexPane;
        m_view->m_nibble = c.nNibble;
        RepaintAll();
        platform::testing::CaretState caret = m_session.caret();
        EXPECT_TRUE(caret.visible);
        EXPECT_EQ(caret.owner, View());
        EXPECT_EQ(caret.pos.x, c.nCaretColumn * g_cxChar);
        EXPECT_EQ(caret.pos.y, 1 * g_cyChar);
        EXPECT_EQ(caret.size.cx, g_cxChar);
        EXPECT_EQ(caret.size.cy, g_cyChar);
        EXPECT_EQ(Background(1, c.nCompanionColumn, c.nCompanionCells), g_rgbBtnFace);
        EXPECT_TRUE(HasPixelOf(1, c.nCompanionColumn, g_rgbBtnText, c.nCompanionCells));
    }

    // Without the focus the caret byte has no mark at all, even inside a selection.
    m_view->m_hexPane = TRUE;
    m_view->m_anchorOffset = 0;
    RepaintAll();
    ASSERT_EQ(Background(1, DumpCharColumn(14)), g_rgbBtnFace);
    ::SetFocus(m_hHost);
    EXPECT_FALSE(m_view->m_hasFocus);
    EXPECT_FALSE(m_session.caret().exists);
    EXPECT_FALSE(g_bCaretShown);
    EXPECT_EQ(Background(1, DumpCharColumn(14)), g_rgbWindow);
    EXPECT_TRUE(HasPixelOf(1, DumpCharColumn(14), g_rgbWindowText));

    // Scrolled out of the window, the caret is hidden; scrolled back, it shows again.
    ::SetFocus(View());
    ASSERT_TRUE(m_session.caret().visible);
    m_view->ScrollToOffset(320, TRUE);
    EXPECT_FALSE(m_session.caret().visible);
    EXPECT_FALSE(g_bCaretShown);
    m_view->ScrollToOffset(0, TRUE);
    EXPECT_TRUE(m_session.caret().visible);
    EXPECT_EQ(m_session.caret().pos.y, 1 * g_cyChar);
}

TEST_F(DumpViewPaintTest, AWideOffsetMovesLinesSelectionChangesAndCaretRightByItsDigits) {
    const std::string kPairs = "41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50";
    const std::string kZeros = "00 00 00 00 00 00 00 00  00 00 00 00 00 00 00 00";
    const std::string kDots(16, '.');
    struct Case {
        const char* szName;
        long lLength;
        BOOL bDecimal;
        int nShift;
        std::string firstLine, aboveLast, lastLine;
    } const cases[] = {
        // The digits of the last line's offset; a blank always parts the offset from the
        // bytes, and the lines widen from ten digits on.
        {"eight decimal digits", 100000000L, TRUE, 0, "00000000  " + kZeros + "  " + kDots,
         "99999968  ", "99999984  " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"nine decimal digits", 1000000000L, TRUE, 0, "00000000  " + kZeros + "  " + kDots,
         "999999968 ", "999999984 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"ten decimal digits", 10000000000L, TRUE, 1, "000000000  " + kZeros + "  " + kDots,
         "9999999968 ", "9999999984 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"eleven decimal digits", 10000000032L, TRUE, 2, "0000000000  " + kZeros + "  " + kDots,
         "10000000000 ", "10000000016 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"thirteen decimal digits", 1L << 40, TRUE, 4, "000000000000  " + kZeros + "  " + kDots,
         "1099511627744 ", "1099511627760 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"eight hex digits", 1L << 32, FALSE, 0, "00000000  " + kZeros + "  " + kDots, "FFFFFFE0  ",
         "FFFFFFF0  " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"nine hex digits", 1L << 36, FALSE, 0, "00000000  " + kZeros + "  " + kDots, "FFFFFFFE0 ",
         "FFFFFFFF0 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"ten hex digits", 1L << 40, FALSE, 1, "000000000  " + kZeros + "  " + kDots, "FFFFFFFFE0 ",
         "FFFFFFFFF0 " + kPairs + "  ABCDEFGHIJKLMNOP"},
        {"eleven hex digits", (1L << 40) + 32, FALSE, 2, "0000000000  " + kZeros + "  " + kDots,
         "10000000000 ", "10000000010 " + kPairs + "  ABCDEFGHIJKLMNOP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        const int s = c.nShift;
        const long lLast = c.lLength - 16;  // the last line
        std::string path = MakeSparseFile(c.szName, c.lLength);
        for (int i = 0; i < 16; ++i) PutByte(path, lLast + i, BYTE(0x41 + i));
        g_bDecimal = c.bDecimal;
        m_view = std::make_unique<CDumpView>();
        Show(path, 4, 90);
        EXPECT_TRUE(RowShows(0, c.firstLine));

        m_view->ScrollToOffset(c.lLength, TRUE);
        ASSERT_EQ(m_view->m_topOffset, lLast - 48);
        EXPECT_TRUE(RowShows(3, c.lastLine));
        EXPECT_TRUE(RowShows(2, c.aboveLast + kZeros + "  " + kDots));
        // The background begins after the wider line, not after 76 columns.
        EXPECT_TRUE(HasInk(3, 75 + s));
        EXPECT_EQ(Background(3, 76 + s, 4), g_rgbWindow);
        EXPECT_EQ(CellColours(3, 76 + s, 4).size(), 1u);

        // Bytes 5 of the line above to 4 of the last line selected, a change at byte 10.
        m_view->m_file.SetByte(lLast + 10, 0x7A);
        Select(lLast - 16 + 5, lLast + 4);
        EXPECT_EQ(Background(2, DumpPairColumn(4) + s + 2), g_rgbWindow);
        EXPECT_EQ(Background(2, DumpPairColumn(5) + s), g_rgbHighlight);
        EXPECT_EQ(Background(2, DumpCharColumn(4) + s), g_rgbWindow);
        EXPECT_EQ(Background(2, DumpCharColumn(5) + s), g_rgbHighlight);
        EXPECT_EQ(Background(3, DumpPairColumn(4) + s + 1), g_rgbHighlight);
        EXPECT_EQ(Background(3, DumpPairColumn(4) + s + 2), g_rgbWindow);
        EXPECT_EQ(Background(3, DumpCharColumn(4) + s), g_rgbHighlight);
        EXPECT_EQ(Background(3, DumpCharColumn(5) + s), g_rgbWindow);
        EXPECT_TRUE(HasPixelOf(3, DumpPairColumn(10) + s, g_rgbChanged, 2));
        EXPECT_TRUE(HasPixelOf(3, DumpCharColumn(10) + s, g_rgbChanged));
        EXPECT_FALSE(HasPixelOf(3, DumpPairColumn(9) + s, g_rgbChanged, 2));

        // The caret on the low digit of byte 14, its companion cell in the character pane.
        ::SetFocus(View());
        m_view->m_anchorOffset = m_view->m_caretOffset = lLast + 14;
        m_view->m_nibble = 1;
        RepaintAll();
        EXPECT_EQ(m_session.caret().pos.x, (DumpPairColumn(14) + s + 1) * g_cxChar);
        EXPECT_EQ(m_session.caret().pos.y, 3 * g_cyChar);
        EXPECT_EQ(Background(3, DumpCharColumn(14) + s), g_rgbBtnFace);
        EXPECT_EQ(Background(3, DumpCharColumn(13) + s), g_rgbWindow);
        ::SetFocus(m_hHost);
    }
}

TEST_F(DumpViewPaintTest, AReadErrorMidPaintIsReportedOnceAndLeavesTheRestUnpainted) {
    Show(m_dir.MakePatternFile("f", 100000), 20);
    // Lines 0 to 4 lie in the read window; line 5 needs a read.
    long lTop = kWindowSize - 5 * 16;
    m_view->ScrollToOffset(lTop, FALSE);
    Smear(kSmear);
    FailFileCall(kFileRead, EIO);
    Paint();
    EXPECT_EQ(m_boxes, (std::vector<std::string>{"File error:\n" + std::string(m_view->m_path) +
                                                 "\nThere was a hardware error"}));
    for (int nRow = 5; nRow < 20; ++nRow)
        EXPECT_EQ(CellColours(nRow, 0, kDumpLineColumns).size(), 1u) << "row " << nRow;
    EXPECT_EQ(Background(12, 0, kDumpLineColumns), kSmear);
    for (int nRow = 0; nRow < 5; ++nRow) EXPECT_TRUE(RowShows(nRow, LineText(lTop + nRow * 16)));

    // The next paint reads again and draws everything.
    RepaintAll();
    EXPECT_EQ(m_boxes.size(), 1u);
    for (int nRow : {5, 12, 19}) EXPECT_TRUE(RowShows(nRow, LineText(lTop + nRow * 16)));
}

}  // namespace
}  // namespace view_test
