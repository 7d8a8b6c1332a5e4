// The view's geometry and scrolling: cells of offsets, the top offset and its limit, the
// scroll bar's thumb for files of any length, and what a scroll repaints.
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// std
#include <cstring>
#include <vector>

namespace view_test {
namespace {

// Checks where the view places offsets in the window, how far it lets the top offset go, where the
// scroll thumb stands and which pixels a scroll repaints. A test shows a pattern or sparse file in
// a window of known line count, drives it with scroll messages, clicks or direct calls, then
// compares the view's fields with the pixels drawn. Cell sizes are globals shared by the tests, so
// expected positions are multiples of them and a test that changes the font must put it back. The
// top offset is a multiple of 16, and its limit is the file length rounded up to whole lines, less
// the lines in the window.
class DumpViewGeometryTest : public ViewFixture {
protected:
    // The pixels of the whole-cell area, row by row.
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_view->m_lines * g_cyChar; ++y)
            for (int x = 0; x < kDumpLineColumns * g_cxChar; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // The scroll code fills wParam and the position travels whole in lParam; the messages are
    // sent, not posted, so the view has handled them on return.
    void VScroll(UINT nCode, UINT nPos = 0) {
        ::SendMessage(View(), WM_VSCROLL, nCode, LPARAM(nPos));
    }
    int ThumbPos() const { return GetScrollPos(View(), SB_VERT); }
};

TEST_F(DumpViewGeometryTest, DefaultFontIsAReadableCell) {
    // The font from the default settings ("Fixedsys", 9) is a readable cell, not 9 pixels.
    ASSERT_TRUE(g_fontDisplay.GetSafeHandle());
    EXPECT_GE(g_cyChar, 12);
    EXPECT_GE(g_cxChar, 6);
}

TEST_F(DumpViewGeometryTest, CreateViewFontMeasuresTheNewCellAndResizesTheCaret) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    ::SetFocus(View());
    ASSERT_TRUE(m_view->m_hasFocus);
    ASSERT_TRUE(m_session.caret().visible);

    LOGFONT lf{};
    lf.lfHeight = 13;
    lf.lfPitchAndFamily = FIXED_PITCH;
    std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
    m_view->CreateViewFont(&lf);
    // From the font change on, the checks are EXPECTs, which carry on after a failure, so the
    // settings' font is restored either way.
    EXPECT_EQ(g_cyChar, 13);
    // The LOGFONT leaves the width at zero, so the 6 is measured from the font and not a value
    // handed in.
    EXPECT_EQ(g_cxChar, 6);
    platform::testing::CaretState caret = m_session.caret();
    EXPECT_EQ(caret.size.cx, 6);
    EXPECT_EQ(caret.size.cy, 13);
    EXPECT_TRUE(caret.visible);
    EXPECT_TRUE(g_bCaretShown);

    // Back to the settings' font for the tests that follow.
    m_view->CreateViewFont(NULL);
    EXPECT_GE(g_cyChar, 12);
}

TEST_F(DumpViewGeometryTest, OffsetToCellsPlacesVisibleOffsetsOnly) {
    Show(m_dir.MakePatternFile("f", 100000), 20);
    m_view->ScrollToOffset(0x1000, FALSE);
    ASSERT_EQ(m_view->m_topOffset, 0x1000);
    // A row is the distance from 0x1000 divided by 16. Byte i of a line has its pair at column 10
    // + 3 * i, one more from the ninth byte on, and its character at 60 + i. So 0x1008, with i =
    // 8, gives 10 + 24 + 1 = 35 and 68.
    struct Case {
        const char* name;
        long lOffset;
        bool bVisible;
        int nRow, nPairColumn, nCharColumn;
    } cases[] = {
        {"first byte of the top line", 0x1000, true, 0, 10, 60},
        {"eighth byte", 0x1007, true, 0, 31, 67},
        {"ninth byte after the extra blank", 0x1008, true, 0, 35, 68},
        {"last byte of the bottom line", 0x1000 + 20 * 16 - 1, true, 19, 56, 75},
        {"line below the window", 0x1000 + 20 * 16, false, 0, 0, 0},
        {"line above the window", 0x0FFF, false, 0, 0, 0},
        {"beyond the file still placed by line", 0x1000 + 5 * 16 + 3, true, 5, 19, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The points start at -1, which no placed cell can have, so a refused offset shows whether
        // they were written.
        POINT hex{-1, -1}, chr{-1, -1};
        EXPECT_EQ(bool(m_view->OffsetToCells(c.lOffset, hex, chr)), c.bVisible);
        if (c.bVisible) {
            EXPECT_EQ(hex.x, c.nPairColumn * g_cxChar);
            EXPECT_EQ(chr.x, c.nCharColumn * g_cxChar);
            EXPECT_EQ(hex.y, c.nRow * g_cyChar);
            EXPECT_EQ(chr.y, c.nRow * g_cyChar);
        } else {
            EXPECT_EQ(hex.x, -1);  // untouched
            EXPECT_EQ(chr.y, -1);
        }
    }
    // Offsets before the file do not land on the top line at offset 0.
    m_view->ScrollToOffset(0, FALSE);
    POINT hex, chr;
    // Integer division truncates towards zero, so -1 / 16 is row 0; a negative distance from the
    // top has to be refused before it is divided.
    EXPECT_FALSE(m_view->OffsetToCells(-1, hex, chr));
}

TEST_F(DumpViewGeometryTest, AFileThatFitsHasNoScrollBarAndNeverScrolls) {
    Show(m_dir.MakePatternFile("f", 100), 20);
    // 100 bytes round up to 112, seven lines; less the window's 320 that would be -208, so the
    // limit stops at 0.
    EXPECT_EQ(m_view->m_maxTopOffset, 0);
    int nMin = -1, nMax = -1;
    GetScrollRange(View(), SB_VERT, &nMin, &nMax);
    // An empty range, 0 to 0, is what makes Windows hide a standard scroll bar.
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 0);
    // Without the bar the client area is wider by its width.
    RECT rc;
    GetClientRect(View(), &rc);
    EXPECT_EQ(rc.right, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(m_view->m_columns, rc.right / g_cxChar);
    for (int code : {SB_LINEDOWN, SB_PAGEDOWN, SB_THUMBPOSITION}) {
        VScroll(UINT(code), kThumbRange);
        EXPECT_EQ(m_view->m_topOffset, 0);
    }
}

TEST_F(DumpViewGeometryTest, ThousandBytesInTwentyLinesScrollToTheLastEightBytes) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    EXPECT_EQ(m_view->m_lines, 20);
    // 1000 bytes round up to 1008, or 63 lines; less the 20 lines in the window, 320 bytes, the
    // top can go no further than 688.
    EXPECT_EQ(m_view->m_maxTopOffset, 1008 - 320);
    int nMin = -1, nMax = -1;
    GetScrollRange(View(), SB_VERT, &nMin, &nMax);
    EXPECT_EQ(nMax, kThumbRange);

    // Dragging the thumb changes nothing until it is released.
    VScroll(SB_THUMBTRACK, 1024);
    EXPECT_EQ(m_view->m_topOffset, 0);
    VScroll(SB_THUMBPOSITION, 1024);
    EXPECT_EQ(m_view->m_topOffset, 688);
    EXPECT_EQ(ThumbPos(), 1024);
    EXPECT_TRUE(RowShows(0, LineText(688)));
    // 688 is 0x2B0, shown as eight digits and two blanks, which is why the first pair starts at
    // column 10.
    EXPECT_EQ(LineText(688).substr(0, 10), "000002B0  ");
    EXPECT_TRUE(RowShows(19, LineText(992)));
    // The bottom line starts at 688 + 19 * 16 = 992 and holds bytes 992 to 999, so the eighth pair
    // is drawn while the ninth pair and the last eight character cells stay blank.
    EXPECT_TRUE(HasInk(19, DumpPairColumn(7), 2));
    EXPECT_FALSE(HasInk(19, DumpPairColumn(8), 2));
    EXPECT_FALSE(HasInk(19, DumpCharColumn(8), 8));

    VScroll(SB_THUMBPOSITION, 0);
    EXPECT_EQ(m_view->m_topOffset, 0);
    EXPECT_EQ(ThumbPos(), 0);
    EXPECT_TRUE(RowShows(0, LineText(0)));
}

TEST_F(DumpViewGeometryTest, ScrollingPastAnEndChangesAndRepaintsNothing) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    // A mark that only a repaint would take away.
    auto mark = [&] {
        // Drawing straight into the window's DC invalidates nothing, so the mark itself causes no
        // paint that would remove it.
        HDC dc = GetDC(View());
        SetPixel(dc, 1, 1, RGB(0, 255, 0));
        ReleaseDC(View(), dc);
    };
    mark();
    VScroll(SB_LINEUP);
    VScroll(SB_PAGEUP);
    EXPECT_EQ(m_view->m_topOffset, 0);
    EXPECT_EQ(Pixel(1, 1), RGB(0, 255, 0));

    VScroll(SB_THUMBPOSITION, 1024);
    // The jump to 688 is longer than a window and repaints this pixel, so the mark has to be set
    // again.
    mark();
    VScroll(SB_LINEDOWN);
    EXPECT_EQ(m_view->m_topOffset, 688);
    EXPECT_EQ(Pixel(1, 1), RGB(0, 255, 0));
    // 703 lies within the line that starts at 688, already the top, so nothing moves and the call
    // returns FALSE.
    EXPECT_FALSE(m_view->ScrollToOffset(688 + 15, TRUE));
}

TEST_F(DumpViewGeometryTest, ScrollingLessThanAWindowMovesThePictureAndPaintsTheStrip) {
    Show(m_dir.MakePatternFile("f", 100000), 20);
    RECT rcClient;
    GetClientRect(View(), &rcClient);
    struct Case {
        const char* name;
        long lFrom;
        int nLines;  // moved, negative towards the start
        // Only top and bottom are compared. Up to 19 lines, part of the picture can be kept and
        // only the uncovered strip is invalid; from 20 on nothing can be kept, and the whole
        // client height is.
        RECT rcUpdate;
    } cases[] = {
        {"one line down", 0x1000, 1, {0, 19 * g_cyChar, 0, 20 * g_cyChar}},
        {"window less one down", 0x1000, 19, {0, 1 * g_cyChar, 0, 20 * g_cyChar}},
        {"window less one up", 0x2000, -19, {0, 0, 0, 19 * g_cyChar}},
        {"a whole window down", 0x1000, 20, {0, 0, 0, rcClient.bottom}},
        {"a whole window up", 0x2000, -20, {0, 0, 0, rcClient.bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting position must be fully painted here, or its pending area would join the
        // update rectangle measured below.
        m_view->ScrollToOffset(c.lFrom, TRUE);
        long lTo = c.lFrom + c.nLines * 16L;
        EXPECT_TRUE(m_view->ScrollToOffset(lTo, FALSE));
        EXPECT_EQ(m_view->m_topOffset, lTo);
        RECT rc;
        // FALSE asks for no background erase, and the call does not validate the area, so it is
        // still there for the paint that follows.
        ASSERT_TRUE(GetUpdateRect(View(), &rc, FALSE));
        EXPECT_EQ(rc.top, c.rcUpdate.top);
        EXPECT_EQ(rc.bottom, c.rcUpdate.bottom);
        Paint();
        // What moved and what was painted make the picture a full repaint makes.
        std::vector<COLORREF> scrolled = Snapshot();
        RepaintAll();
        EXPECT_TRUE(scrolled == Snapshot());
        EXPECT_TRUE(RowShows(0, LineText(lTo)));
    }
}

TEST_F(DumpViewGeometryTest, AScrolledCaretMovesWithThePicture) {
    Show(m_dir.MakePatternFile("f", 100000), 20);
    m_view->m_caretOffset = m_view->m_anchorOffset = 5 * 16 + 2;
    ::SetFocus(View());
    // Setting the focus puts the caret at the offset assigned above: 82 is row 5, byte 2.
    ASSERT_EQ(m_session.caret().pos.y, 5 * g_cyChar);
    m_view->ScrollToOffset(16, FALSE);
    // Checked before any paint, since the caret has to move with the scroll itself; the second
    // check shows that painting does not move it again.
    EXPECT_EQ(m_session.caret().pos.y, 4 * g_cyChar);
    EXPECT_EQ(m_session.caret().pos.x, DumpPairColumn(2) * g_cxChar);
    Paint();
    EXPECT_EQ(m_session.caret().pos.y, 4 * g_cyChar);
    EXPECT_TRUE(m_session.caret().visible);
}

TEST_F(DumpViewGeometryTest, ResizingKeepsTheTopWithinItsLimitAndPaintsNewLines) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    // Taller with the top unchanged: the new lines are painted.
    m_view->MoveWindow(0, 0, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), 25 * g_cyChar);
    Paint();
    EXPECT_EQ(m_view->m_maxTopOffset, 1008 - 400);
    EXPECT_EQ(m_view->m_topOffset, 0);
    EXPECT_TRUE(RowShows(24, LineText(24 * 16)));

    VScroll(SB_THUMBPOSITION, 1024);
    ASSERT_EQ(m_view->m_topOffset, 608);
    // Taller still: the limit falls below the top, which follows it.
    m_view->MoveWindow(0, 0, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), 30 * g_cyChar);
    Paint();
    // Thirty lines hold 480 bytes, so the limit drops from 608 to 528. Leaving the top at 608
    // would show five empty lines below the end of the file.
    EXPECT_EQ(m_view->m_maxTopOffset, 1008 - 480);
    EXPECT_EQ(m_view->m_topOffset, 528);
    EXPECT_EQ(ThumbPos(), 1024);
    for (int nRow : {0, 15, 29}) EXPECT_TRUE(RowShows(nRow, LineText(528 + nRow * 16)));

    // Minimising changes nothing.
    ::SendMessage(View(), WM_SIZE, SIZE_MINIMIZED, 0);
    // A minimising WM_SIZE carries a size of zero; taking it would leave no lines and a wrong
    // limit once the window is restored.
    EXPECT_EQ(m_view->m_lines, 30);
    EXPECT_GE(m_view->m_columns, 80);
    EXPECT_EQ(m_view->m_maxTopOffset, 528);
}

TEST_F(DumpViewGeometryTest, TheThumbStaysProportionalForFilesOfAnyLength) {
    struct Case {
        const char* name;
        // The second length exceeds 32 bits, so the offsets and the thumb arithmetic need a 64-bit
        // long.
        long lLength;
    } cases[] = {
        {"100,000,000 bytes", 100000000L},
        {"five GiB and a bit", 5L * 1024 * 1024 * 1024 + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = MakeSparseFile("sparse", c.lLength);
        // The mark in the last byte lets the bottom line be told from the zeros that fill the rest
        // of a sparse file.
        PutByte(path, c.lLength - 1, 'Z');
        m_view = std::make_unique<CDumpView>();
        Show(path, 20);
        long lMax = ((c.lLength + 15) & ~15L) - 320;
        EXPECT_EQ(m_view->m_maxTopOffset, lMax);

        VScroll(SB_THUMBPOSITION, 512);
        EXPECT_EQ(m_view->m_topOffset, (lMax / 2) & ~15L);
        // Rounding the top down to a line can cost one thumb step. For the longer file half the
        // limit is 2684354408, cut to 2684354400, just under 512 / 1024 of the way; for
        // 100,000,000 bytes the half is already a whole line.
        EXPECT_GE(ThumbPos(), 511);
        EXPECT_LE(ThumbPos(), 512);
        EXPECT_TRUE(RowShows(10, LineText(m_view->m_topOffset + 160)));
        // The caret and its companion cell far into the file.
        m_view->m_caretOffset = m_view->m_anchorOffset = m_view->m_topOffset + 5 * 16 + 3;
        ::SetFocus(View());
        EXPECT_TRUE(m_session.caret().visible);
        EXPECT_EQ(m_session.caret().pos.x, DumpPairColumn(3) * g_cxChar);
        EXPECT_EQ(m_session.caret().pos.y, 5 * g_cyChar);
        // With the caret in the hex pane, the same byte's character cell is marked by its
        // background.
        EXPECT_EQ(Background(5, DumpCharColumn(3)), g_rgbBtnFace);

        VScroll(SB_THUMBPOSITION, 1024);
        EXPECT_EQ(m_view->m_topOffset, lMax);
        EXPECT_EQ(ThumbPos(), 1024);
        EXPECT_TRUE(RowShows(19, LineText(lMax + 19 * 16)));
        EXPECT_EQ(LineText(lMax + 19 * 16)[DumpCharColumn(int((c.lLength - 1) & 15))], 'Z');
        EXPECT_FALSE(m_session.caret().visible);  // its line has left the window

        VScroll(SB_LINEUP);
        EXPECT_EQ(m_view->m_topOffset, lMax - 16);
        // One line short of the limit is a tiny fraction of a step here, yet the thumb reads 1023:
        // the position is rounded down, and 1024 is kept for the very end.
        EXPECT_EQ(ThumbPos(), 1023);
    }
}

TEST_F(DumpViewGeometryTest, ClicksOnTheScrollBarScrollByLineAndByPage) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    RECT rcWindow;
    GetWindowRect(View(), &rcWindow);
    int cxBar = GetSystemMetrics(SM_CXVSCROLL), cyArrow = GetSystemMetrics(SM_CYVSCROLL);
    // Both coordinates count from the window's own corner, not the client area, because the scroll
    // bar lies outside the client area.
    int x = rcWindow.right - rcWindow.left - cxBar / 2, cy = rcWindow.bottom - rcWindow.top;
    auto clickAt = [&](int y) {
        m_session.click(m_session.onScreenWindow(View(), POINT{x, y}));
        // A failed ASSERT leaves only this lambda, so the test goes on to its next check.
        ASSERT_TRUE(m_session.runUntilIdle());
    };
    clickAt(cy - cyArrow / 2);
    EXPECT_EQ(m_view->m_topOffset, 16);
    clickAt(cy - cyArrow / 2);
    EXPECT_EQ(m_view->m_topOffset, 32);
    clickAt(cyArrow / 2);
    EXPECT_EQ(m_view->m_topOffset, 16);
    EXPECT_TRUE(RowShows(0, LineText(16)));
    // The trough below the thumb pages down.
    clickAt(cy - cyArrow - 2);
    // A page is the full 20 lines, 320 bytes, with no line carried over from the previous window.
    EXPECT_EQ(m_view->m_topOffset, 16 + 320);
    // 336 * 1024 / 688 is 500.09, rounded down to 500.
    EXPECT_EQ(ThumbPos(), 336 * 1024 / 688);
    EXPECT_TRUE(RowShows(19, LineText(336 + 19 * 16)));
}

}  // namespace
}  // namespace view_test
