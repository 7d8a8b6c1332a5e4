// The caret and the selection: where a move lands and what it scrolls, what it repaints, what
// the parent is told, GetSelection and select all.
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// std
#include <random>
#include <vector>

namespace view_test {
namespace {

// The view reports caret moves through a plain function pointer and a context pointer, so the
// constructor hands it a captureless lambda with the address of m_told. Tests clear m_told right
// before the move they look at, and an empty vector afterwards means that MoveCaret returned
// early.
class DumpViewCaretTest : public ViewFixture {
protected:
    DumpViewCaretTest() {
        m_view->SetCaretMovedProc(
            [](void* p, long lOffset) { static_cast<std::vector<long>*>(p)->push_back(lOffset); },
            &m_told);
    }
    // Reads back each pixel of the visible lines over a full dump line's width, row by row, so two
    // snapshots compare equal only when the same picture is shown.
    std::vector<COLORREF> Snapshot() const {
        std::vector<COLORREF> pixels;
        for (int y = 0; y < m_view->m_lines * g_cyChar; ++y)
            for (int x = 0; x < kDumpLineColumns * g_cxChar; ++x) pixels.push_back(Pixel(x, y));
        return pixels;
    }
    // Sets m_extending for this one move, which makes MoveCaret leave the anchor where it is. It
    // has to be FALSE again afterwards, or later plain moves would extend too instead of emptying
    // the selection.
    void Extend(long lOffset, int nibble, BOOL bHexPane) {
        m_view->m_extending = TRUE;
        m_view->MoveCaret(lOffset, nibble, bHexPane);
        m_view->m_extending = FALSE;
    }
    std::vector<long> m_told;  // what the parent was told, move by move
};

TEST_F(DumpViewCaretTest, MovesAreLimitedToTheFileAndScrollJustEnough) {
    // 1000 bytes: lines 0 to 62, the last one of 8 bytes; 20 lines shown.
    Show(m_dir.MakePatternFile("f", 1000), 20);
    struct Case {
        const char* name;
        long lTop;  // before the move
        long lOffset;
        int nibble;
        BOOL bHexPane;
        long lCaret;
        int nNibble;
        // The top is the smallest scroll that shows the caret's line, rounded down to a line. For
        // offset 600 from top 0, MoveCaret asks for 600 - 320 + 16 = 296, which becomes 288, the
        // same as 592 - 304.
        long lTopAfter;
    } cases[] = {
        {"visible: no scroll", 0, 0x25, 1, TRUE, 0x25, 1, 0},
        {"bottom line: no scroll", 0, 19 * 16 + 3, 0, TRUE, 19 * 16 + 3, 0, 0},
        {"one below: one line", 0, 20 * 16, 0, TRUE, 20 * 16, 0, 16},
        {"far below: caret line at the bottom", 0, 600, 0, FALSE, 600, 0, 600 / 16 * 16 - 19 * 16},
        {"above: caret line at the top", 400, 100, 1, TRUE, 100, 1, 96},
        {"before the file: offset 0, high digit", 400, -5, 1, TRUE, 0, 0, 0},
        {"past the end: last byte, low digit", 0, 5000, 0, TRUE, 999, 1, 1008 - 20 * 16},
        {"nibble limited", 0, 3, 7, TRUE, 3, 1, 0},
    };
    // The caret stays where the previous case left it, so neighbouring cases need different
    // targets: a move to the same place returns before it scrolls or reports anything.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->ScrollToOffset(c.lTop, TRUE);
        m_told.clear();
        EXPECT_TRUE(m_view->MoveCaret(c.lOffset, c.nibble, c.bHexPane));
        EXPECT_EQ(m_view->m_caretOffset, c.lCaret);
        EXPECT_EQ(m_view->m_anchorOffset, c.lCaret);
        EXPECT_EQ(m_view->m_nibble, c.nNibble);
        EXPECT_EQ(m_view->m_hexPane, c.bHexPane);
        EXPECT_EQ(m_view->m_topOffset, c.lTopAfter);
        EXPECT_EQ(m_told, std::vector<long>{c.lCaret});
    }
}

TEST_F(DumpViewCaretTest, ExtendingKeepsTheAnchorAndAPlainMoveEmptiesTheSelection) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    m_view->MoveCaret(40, 0, FALSE);
    // The selection includes both ends, so one step from 40 to 41 selects two bytes. A single
    // selected byte can't be expressed, as equal anchor and caret mean empty.
    Extend(41, 0, FALSE);
    long lFirst = -1, lLast = -1;
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 40);
    EXPECT_EQ(lLast, 41);
    // Back onto the anchor: empty again, though still extending.
    Extend(40, 0, FALSE);
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
    // Backwards past the anchor.
    Extend(10, 0, FALSE);
    ASSERT_TRUE(m_view->GetSelection(&lFirst, nullptr));
    EXPECT_EQ(lFirst, 10);
    ASSERT_TRUE(m_view->GetSelection(nullptr, &lLast));
    EXPECT_EQ(lLast, 40);

    // The same place again is no move and tells nobody, extending or not, as long as the
    // selection already is what the move would make it.
    m_told.clear();
    Extend(10, 0, FALSE);
    EXPECT_TRUE(m_told.empty());
    // The caret doesn't move, but a selection exists while m_extending is FALSE, so MoveCaret goes
    // on, pulls the anchor to 10 and reports. The same call repeated below finds nothing left to
    // change.
    m_view->MoveCaret(10, 0, FALSE);
    EXPECT_EQ(m_told, std::vector<long>{10});
    EXPECT_FALSE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 10);  // untouched
    m_view->MoveCaret(10, 0, FALSE);
    EXPECT_EQ(m_told.size(), 1u);
}

// Whatever a sequence of moves leaves on the screen is what a full repaint draws: the band a
// move invalidates covers every cell whose colouring changed.
TEST_F(DumpViewCaretTest, EveryMoveLeavesTheScreenAsAFullRepaintWould) {
    Show(m_dir.MakePatternFile("f", 5000), 20);
    ::SetFocus(View());
    const unsigned seed = 13;
    // The fixed seed repeats the same moves on every run, and the trace names it with the failing
    // step.
    std::mt19937 rng(seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    for (int i = 0; i < 120; ++i) {
        long lOffset = m_view->m_caretOffset;
        switch (rng() % 4) {
            case 0:
                // The cast comes before the subtraction because the generator's values are
                // unsigned: the step is -20 to 19 bytes, where unsigned arithmetic would wrap.
                lOffset += long(rng() % 40) - 20;
                break;
            case 1:
                lOffset += (long(rng() % 60) - 30) * 16;
                // Up to 30 lines either way with 20 shown, so some moves scroll by more than the
                // whole view.
                break;
            case 2:
                // From -100 to 5099, which reaches past both ends of the 5000 bytes and so
                // exercises the limits as well.
                lOffset = long(rng() % 5200) - 100;
                break;
            // The offset stays, leaving only the digit, the pane or the selection to change.
            default:
                break;
        }
        int nibble = int(rng() % 2);
        BOOL bHexPane = rng() % 5 != 0;
        if (rng() % 2)
            Extend(lOffset, nibble, bHexPane);
        else
            m_view->MoveCaret(lOffset, nibble, bHexPane);
        // MoveCaret ends with UpdateWindow, so its painting is already done here. The snapshot
        // must be taken before RepaintAll, which would cover up any cell the move left stale.
        std::vector<COLORREF> shown = Snapshot();
        RepaintAll();
        ASSERT_TRUE(shown == Snapshot()) << "move " << i << " to " << lOffset;
    }
}

TEST_F(DumpViewCaretTest, AMoveRepaintsOnlyTheLinesWhoseColouringChanges) {
    Show(m_dir.MakePatternFile("f", 5000), 20);
    m_view->MoveCaret(3 * 16 + 2, 0, TRUE);
    Extend(3 * 16 + 9, 0, TRUE);
    // Row 10 is neither in the selection nor the band: a smear there stays.
    HDC dc = GetDC(View());
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    RECT rc{0, 10 * g_cyChar, kDumpLineColumns * g_cxChar, 11 * g_cyChar};
    // Drawing through a window DC invalidates nothing, so the green stays until some paint covers
    // row 10.
    FillRect(dc, &rc, brush);
    DeleteObject(brush);
    ReleaseDC(View(), dc);

    // The caret crosses from 57 to 65, so the band is rows 3 and 4 only.
    Extend(4 * 16 + 1, 0, TRUE);
    EXPECT_EQ(Background(10, 0, kDumpLineColumns), RGB(0, 255, 0));
    EXPECT_EQ(Background(4, DumpPairColumn(0)), g_rgbHighlight);
    // Collapsing the selection repaints all of it, and still not row 10.
    m_view->MoveCaret(3 * 16 + 4, 0, TRUE);
    EXPECT_EQ(Background(3, DumpPairColumn(5)), g_rgbWindow);
    EXPECT_EQ(Background(4, DumpPairColumn(0)), g_rgbWindow);
    EXPECT_EQ(Background(10, 0, kDumpLineColumns), RGB(0, 255, 0));
}

TEST_F(DumpViewCaretTest, SelectAllSelectsEveryByteWithoutScrolling) {
    Show(m_dir.MakePatternFile("f", 1000), 20);
    ::SetFocus(View());
    m_view->MoveCaret(100, 1, FALSE);
    m_told.clear();
    m_view->SelectAll();
    long lFirst = -1, lLast = -1;
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 0);
    EXPECT_EQ(lLast, 999);
    EXPECT_EQ(m_view->m_caretOffset, 999);
    // SelectAll sets only the anchor and the caret offset; the digit and the pane are still those
    // of the move to 100.
    EXPECT_EQ(m_view->m_nibble, 1);
    EXPECT_FALSE(m_view->m_hexPane);
    EXPECT_EQ(m_view->m_topOffset, 0);
    EXPECT_EQ(m_told, std::vector<long>{999});
    EXPECT_EQ(Background(0, DumpPairColumn(0)), g_rgbHighlight);
    EXPECT_EQ(Background(19, DumpCharColumn(15)), g_rgbHighlight);
    // The caret's line is not shown: no caret on the screen.
    EXPECT_FALSE(m_session.caret().visible);
}

TEST_F(DumpViewCaretTest, SelectAllOnOneByteLeavesTheSelectionEmpty) {
    Show(m_dir.MakePatternFile("f", 1), 20);
    // The last byte is also the first, so anchor and caret are both 0, which GetSelection takes as
    // no selection.
    m_view->SelectAll();
    EXPECT_EQ(m_view->m_anchorOffset, 0);
    EXPECT_EQ(m_view->m_caretOffset, 0);
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
}

TEST_F(DumpViewCaretTest, PointsMapToBytesByColumnAndRow) {
    Show(m_dir.MakePatternFile("f", 1000), 20, 90);
    m_view->ScrollToOffset(160, TRUE);
    // Aims at the middle of a cell, so the division in PointToOffset gives back the same column
    // and row: with cells 8 wide, column 3 is x = 28, and 28 / 8 = 3.
    auto at = [](int nColumn, int nRow) {
        return POINT{nColumn * g_cxChar + g_cxChar / 2, nRow * g_cyChar + g_cyChar / 2};
    };
    struct Case {
        const char* name;
        POINT pt;
        // A null pane pointer keeps the point in the caret's pane. Column 65 on row 3 then gives
        // the hexadecimal pane's edge, byte 15 and low digit, at 160 + 48 + 15 = 223.
        bool bKeepPane;  // hexPane null
        BOOL bCaretHex;  // the caret's pane before
        long lOffset;
        int nibble;
        BOOL bHexPane;
    } cases[] = {
        {"offset column", at(3, 2), false, TRUE, 160 + 32, 0, TRUE},
        {"column 9", at(9, 2), false, FALSE, 160 + 32, 0, TRUE},
        {"high digit", at(DumpPairColumn(5), 0), false, TRUE, 165, 0, TRUE},
        {"low digit", at(DumpPairColumn(5) + 1, 0), false, TRUE, 165, 1, TRUE},
        {"blank after a pair", at(DumpPairColumn(5) + 2, 0), false, TRUE, 165, 1, TRUE},
        {"column 33", at(33, 0), false, TRUE, 167, 1, TRUE},
        {"column 34", at(34, 0), false, TRUE, 168, 0, TRUE},
        {"column 59", at(59, 1), false, FALSE, 176, 0, TRUE},
        {"column 60", at(60, 1), false, TRUE, 176, 0, FALSE},
        {"column 76 and beyond", at(85, 1), false, TRUE, 191, 0, FALSE},
        {"above the view", POINT{DumpPairColumn(2) * g_cxChar, -40}, false, TRUE, 162, 0, TRUE},
        {"below the view", at(DumpPairColumn(2), 30), false, TRUE, 160 + 19 * 16 + 2, 0, TRUE},
        {"left of the view", POINT{-30, 5}, false, TRUE, 160, 0, TRUE},
        {"char area, caret in hex", at(65, 3), true, TRUE, 160 + 48 + 15, 1, TRUE},
        {"hex area, caret in chars", at(20, 3), true, FALSE, 160 + 48, 0, FALSE},
        {"same pane kept", at(DumpPairColumn(4) + 1, 3), true, TRUE, 160 + 48 + 4, 1, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set directly rather than through MoveCaret, which could scroll the view away from 160.
        m_view->m_hexPane = c.bCaretHex;
        long lOffset = -1;
        int nibble = -1;
        // 2 is neither TRUE nor FALSE, so a pane that was never stored can't pass for a result.
        BOOL bHexPane = 2;
        m_view->PointToOffset(c.pt, &lOffset, &nibble, c.bKeepPane ? nullptr : &bHexPane);
        EXPECT_EQ(lOffset, c.lOffset);
        EXPECT_EQ(nibble, c.nibble);
        EXPECT_EQ(c.bKeepPane ? m_view->m_hexPane : bHexPane, c.bHexPane);
        if (c.bKeepPane) {
            EXPECT_EQ(bHexPane, 2);
        }
    }
}

}  // namespace
}  // namespace view_test
