// The keyboard and the mouse as a user works them on the headless screen: caret keys with
// their modifiers, typing in both panes, clicks and drags at cell positions, the auto-scroll
// that follows the pointer out of the view, and offsets far beyond 4 GiB.
#include "view/dump_view.h"
#include "view/dump_line_columns.h"

#include "view/dump_view_test_fixture.h"

// platform
#include "platform/afx/register_class.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace view_test {
namespace {

struct Caret {
    long lOffset;
    int nibble;
    BOOL bHexPane;
    friend bool operator==(const Caret&, const Caret&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Caret& c) {
        return os << "{" << c.lOffset << ", digit " << c.nibble
                  << (c.bHexPane ? ", hex}" : ", char}");
    }
};

class DumpViewInputTest : public ViewFixture {
protected:
    DumpViewInputTest() {
        m_view->SetCaretMovedProc(
            [](void* p, long lOffset) {
                auto* self = static_cast<DumpViewInputTest*>(p);
                self->m_told.push_back(lOffset);
                if (self->m_onMove)
                    self->m_onMove(lOffset);
            },
            this);
    }
    // As the document window makes it: a class without double clicks, so that a second
    // press at the same place is a press again.
    void ShowFocused(const std::string& path, int nLines, BOOL bReadOnly = FALSE) {
        ASSERT_TRUE(m_view->OpenFile(path.c_str(), bReadOnly));
        LPCSTR szClass = AfxRegisterWndClass(0, ::LoadCursor(HINSTANCE(), IDC_ARROW),
                                             HBRUSH(WORD(COLOR_WINDOW + 1)));
        CRect rc(0, 0, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), nLines * g_cyChar);
        ASSERT_TRUE(m_view->Create(szClass, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, rc,
                                   CWnd::FromHandle(m_hHost), 1));
        ::SetFocus(View());
        ASSERT_TRUE(m_session.runUntilIdle());
        ASSERT_TRUE(m_view->m_hasFocus);
    }
    Caret Now() const { return {m_view->m_caretOffset, m_view->m_nibble, m_view->m_hexPane}; }
    void Place(Caret c) {
        m_view->MoveCaret(c.lOffset, c.nibble, c.bHexPane);
        ASSERT_EQ(Now(), c);
    }
    void Press(const std::string& chord) {
        m_session.press(chord);
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    void Type(const std::string& text) {
        m_session.type(text);
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    // The screen point at the middle of a cell of the view.
    POINT Cell(int nColumn, int nRow) const {
        return m_session.onScreen(
            View(), POINT{nColumn * g_cxChar + g_cxChar / 2, nRow * g_cyChar + g_cyChar / 2});
    }
    void Click(POINT pt) {
        m_session.click(pt);
        ASSERT_TRUE(m_session.runUntilIdle());
    }
    BYTE Byte(long lOffset) { return m_view->m_file.GetByte(lOffset); }
    long Anchor() const { return m_view->m_anchorOffset; }

    std::vector<long> m_told;            // what the parent was told, move by move
    std::function<void(long)> m_onMove;  // the user's reaction to a move, if any
};

TEST_F(DumpViewInputTest, CaretKeysWalkDigitsBytesAndLines) {
    // 1000 bytes: the last line, 0x3E0 to 0x3E7, is partial.
    ShowFocused(m_dir.MakePatternFile("f", 1000), 20);
    struct Case {
        const char* name;
        Caret from;
        const char* key;
        Caret to;
    } cases[] = {
        {"Right to the low digit", {0x25, 0, TRUE}, "Right", {0x25, 1, TRUE}},
        {"Right to the next byte", {0x25, 1, TRUE}, "Right", {0x26, 0, TRUE}},
        {"Left to the previous byte", {0x26, 0, TRUE}, "Left", {0x25, 1, TRUE}},
        {"Left to the high digit", {0x25, 1, TRUE}, "Left", {0x25, 0, TRUE}},
        {"Right in the characters", {0x25, 1, FALSE}, "Right", {0x26, 1, FALSE}},
        {"Left in the characters", {0x25, 0, FALSE}, "Left", {0x24, 0, FALSE}},
        {"Left at the first digit", {0, 0, TRUE}, "Left", {0, 0, TRUE}},
        {"Right at the last digit", {999, 1, TRUE}, "Right", {999, 1, TRUE}},
        {"Up", {0x25, 1, TRUE}, "Up", {0x15, 1, TRUE}},
        {"Up on the first line", {0x05, 1, TRUE}, "Up", {0, 0, TRUE}},
        {"Down", {0x25, 0, FALSE}, "Down", {0x35, 0, FALSE}},
        {"Down on the last line", {0x3E2, 0, TRUE}, "Down", {999, 1, TRUE}},
        {"End on a full line", {0x25, 0, TRUE}, "End", {0x2F, 1, TRUE}},
        {"End on the partial line", {0x3E2, 0, TRUE}, "End", {999, 1, TRUE}},
        {"Home", {0x2B, 1, FALSE}, "Home", {0x20, 0, FALSE}},
        {"Home on the partial line", {0x3E5, 1, TRUE}, "Home", {0x3E0, 0, TRUE}},
        {"Ctrl+End", {0x25, 0, TRUE}, "Ctrl+End", {999, 1, TRUE}},
        {"Ctrl+Home", {0x3E5, 1, TRUE}, "Ctrl+Home", {0, 0, TRUE}},
        {"other keys do nothing", {0x25, 1, TRUE}, "F7", {0x25, 1, TRUE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.from);
        Press(c.key);
        EXPECT_EQ(Now(), c.to);
        EXPECT_EQ(Anchor(), c.to.lOffset);
        EXPECT_EQ(m_told.back(), c.to.lOffset);
        // The caret the user sees is where the view says.
        POINT hexCell, charCell;
        ASSERT_TRUE(m_view->OffsetToCells(c.to.lOffset, hexCell, charCell));
        POINT pt = c.to.bHexPane ? POINT{hexCell.x + c.to.nibble * g_cxChar, hexCell.y} : charCell;
        EXPECT_TRUE(m_session.caret().visible);
        EXPECT_EQ(m_session.caret().pos.x, pt.x);
        EXPECT_EQ(m_session.caret().pos.y, pt.y);
    }
    // Ctrl+End brought the last line into view as the bottom line; Ctrl+Home went back up.
    Press("Ctrl+End");
    EXPECT_EQ(m_view->m_topOffset, 0x3E0 - 19 * 16);
    Press("Ctrl+Home");
    EXPECT_EQ(m_view->m_topOffset, 0);
}

TEST_F(DumpViewInputTest, PageKeysMoveAWindowAndScrollOnlyAsFarAsTheCaretNeeds) {
    ShowFocused(m_dir.MakePatternFile("f", 5000), 20);
    struct Case {
        const char* name;
        long lTop;
        Caret from;
        const char* key;
        long lCaret;
        long lTopAfter;
    } cases[] = {
        {"Page Down from the top line", 0, {0x05, 1, TRUE}, "PageDown", 0x145, 16},
        {"Page Down from row 5", 0, {0x55, 0, TRUE}, "PageDown", 0x195, 96},
        {"Page Up from the bottom line", 320, {0x275, 0, FALSE}, "PageUp", 0x135, 304},
        {"Page Up near the start", 320, {0x1A5, 1, TRUE}, "PageUp", 0x65, 96},
        {"Page Up from the top", 0, {0x45, 1, TRUE}, "PageUp", 0, 0},
        {"Page Down at the end", 4688, {4900, 1, TRUE}, "PageDown", 4999, 4688},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->ScrollToOffset(c.lTop, TRUE);
        Place(c.from);
        ASSERT_EQ(m_view->m_topOffset, c.lTop);
        Press(c.key);
        EXPECT_EQ(m_view->m_caretOffset, c.lCaret);
        EXPECT_EQ(m_view->m_topOffset, c.lTopAfter);
        // What the scroll uncovered is painted, and the rest moved along with it.
        // (The caret's row shows the caret.)
        for (int nRow : {0, 10, 18}) {
            if (c.lTopAfter + nRow * 16 != (c.lCaret & ~15L)) {
                EXPECT_TRUE(RowShows(nRow, LineText(c.lTopAfter + nRow * 16))) << nRow;
            }
        }
    }
}

TEST_F(DumpViewInputTest, ShiftExtendsTheSelectionAndAPlainKeyCollapsesIt) {
    ShowFocused(m_dir.MakePatternFile("f", 1000), 20);
    long lFirst = 0, lLast = 0;
    Place({0x40, 0, FALSE});
    Press("Shift+Right");
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 0x40);
    EXPECT_EQ(lLast, 0x41);
    EXPECT_EQ(Background(4, DumpCharColumn(0), 2), g_rgbHighlight);
    Press("Shift+Left");
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
    EXPECT_EQ(Background(4, DumpCharColumn(1)), g_rgbWindow);
    EXPECT_FALSE(m_view->m_extending);

    // In the hexadecimal pane the first Shift+Right only reaches the low digit.
    Place({0x40, 0, TRUE});
    Press("Shift+Right");
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
    Press("Shift+Right");
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lLast, 0x41);
    Press("Shift+Down");
    Press("Shift+Ctrl+End");
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 0x40);
    EXPECT_EQ(lLast, 999);
    Press("Shift+Ctrl+Home");
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 0);
    EXPECT_EQ(lLast, 0x40);
    EXPECT_EQ(Background(2, DumpPairColumn(3)), g_rgbHighlight);

    // A plain key collapses it and repaints what was selected.
    Press("Right");
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
    EXPECT_EQ(Background(2, DumpPairColumn(3)), g_rgbWindow);
    EXPECT_EQ(Background(0, DumpCharColumn(5)), g_rgbWindow);
}

TEST_F(DumpViewInputTest, TypingOverwritesDigitsAndCharactersInRed) {
    std::string path = m_dir.MakeFile("f", std::vector<BYTE>(100, 0));
    ShowFocused(path, 20);
    Place({0x10, 0, TRUE});
    Type("7");
    EXPECT_EQ(Byte(0x10), 0x70);
    EXPECT_EQ(Now(), (Caret{0x10, 1, TRUE}));
    Type("f");
    EXPECT_EQ(Byte(0x10), 0x7F);
    EXPECT_EQ(Now(), (Caret{0x11, 0, TRUE}));
    // Both panes show the new byte in the changed colour at once.
    EXPECT_TRUE(HasPixelOf(1, DumpPairColumn(0), g_rgbChanged, 2));
    EXPECT_TRUE(HasPixelOf(1, DumpCharColumn(0), g_rgbChanged));
    EXPECT_FALSE(HasPixelOf(1, DumpPairColumn(1), g_rgbChanged, 2));
    // Nothing reaches the disk before a save.
    EXPECT_EQ(ReadDisk(path, 0x10, 1)[0], 0);

    // Capitals and lower case are the same digits.
    Type("aB");
    EXPECT_EQ(Byte(0x11), 0xAB);

    // Not a digit: a beep and nothing else.
    m_session.host().clearBeeps();
    Type("g");
    EXPECT_EQ(m_session.beeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(Now(), (Caret{0x12, 0, TRUE}));
    EXPECT_EQ(Byte(0x12), 0);
    Type("\xC3\xA9");  // é, 0xE9
    EXPECT_EQ(m_session.beeps().size(), 2u);

    // In the character pane: a character is the byte; others are dropped silently.
    Press("Tab");
    EXPECT_EQ(Now(), (Caret{0x12, 0, FALSE}));
    Type("Az");
    EXPECT_EQ(Byte(0x12), 'A');
    EXPECT_EQ(Byte(0x13), 'z');
    EXPECT_EQ(Now(), (Caret{0x14, 0, FALSE}));
    Type("\xC3\xA9");
    EXPECT_EQ(Now(), (Caret{0x14, 0, FALSE}));
    EXPECT_EQ(Byte(0x14), 0);
    EXPECT_EQ(m_session.beeps().size(), 2u);
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 4);

    // The value already there is no change, only a step.
    Place({0x15, 0, TRUE});
    Type("0");
    EXPECT_EQ(Now(), (Caret{0x15, 1, TRUE}));
    EXPECT_EQ(m_view->m_file.GetChangeCount(), 4);

    // The last byte's low digit changes and the caret stays on it.
    Place({99, 1, TRUE});
    Type("5");
    EXPECT_EQ(Byte(99), 0x05);
    EXPECT_EQ(Now(), (Caret{99, 1, TRUE}));
    Place({99, 0, FALSE});
    Type("Q");
    EXPECT_EQ(Byte(99), 'Q');
    EXPECT_EQ(Now(), (Caret{99, 1, FALSE}));
}

TEST_F(DumpViewInputTest, TypingIntoAReadOnlyFileIsRefusedWithAWord) {
    std::string path = m_dir.MakePatternFile("f", 100);
    ShowFocused(path, 20, TRUE);
    for (Caret c : {Caret{5, 0, TRUE}, Caret{5, 0, FALSE}}) {
        SCOPED_TRACE(c.bHexPane ? "hex" : "char");
        Place(c);
        m_boxes.clear();
        m_hLastBox = HWND();  // the next box may get the same handle
        Type(c.bHexPane ? "0" : "~");
        EXPECT_EQ(m_boxes, std::vector<std::string>{"This is a read-only file"});
        EXPECT_EQ(Now(), c);
        EXPECT_EQ(Byte(5), PatternByte(5));
        EXPECT_FALSE(m_view->m_file.HasChanges());
        // The host gives the focus to itself when the box goes; a document window would
        // hand it back to its view.
        ::SetFocus(View());
    }
    // Typing what the byte holds changes nothing, so nothing is refused: the caret steps on.
    Place({5, 0, TRUE});
    m_boxes.clear();
    Type(std::string(1, DumpHexDigit(PatternByte(5) >> 4)));
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(Now(), (Caret{5, 1, TRUE}));
}

TEST_F(DumpViewInputTest, TabSwitchesThePaneAndEmptiesTheSelection) {
    ShowFocused(m_dir.MakePatternFile("f", 100), 20);
    Place({0x30, 1, TRUE});
    Press("Shift+Right");
    Press("Shift+Right");
    ASSERT_TRUE(m_view->GetSelection(nullptr, nullptr));
    Press("Tab");
    EXPECT_EQ(Now(), (Caret{0x31, 1, FALSE}));
    EXPECT_FALSE(m_view->GetSelection(nullptr, nullptr));
    EXPECT_EQ(Background(3, DumpPairColumn(0)), g_rgbWindow);
    // The companion cell now is the pair.
    EXPECT_EQ(Background(3, DumpPairColumn(1), 2), g_rgbBtnFace);
    Press("Tab");
    EXPECT_EQ(Now(), (Caret{0x31, 1, TRUE}));
    EXPECT_EQ(Background(3, DumpCharColumn(1)), g_rgbBtnFace);
}

TEST_F(DumpViewInputTest, ClicksPutTheCaretOnTheByteAndPaneUnderThePointer) {
    // 40 bytes: rows 0 to 2, the last one of 8 bytes.
    ShowFocused(m_dir.MakePatternFile("f", 40), 20);
    struct Case {
        const char* name;
        int nColumn, nRow;
        Caret to;
    } cases[] = {
        {"offset column 0", 0, 1, {16, 0, TRUE}},
        {"offset column 9", 9, 1, {16, 0, TRUE}},
        {"high digit", DumpPairColumn(3), 1, {19, 0, TRUE}},
        {"low digit", DumpPairColumn(3) + 1, 1, {19, 1, TRUE}},
        {"blank after a pair", DumpPairColumn(3) + 2, 1, {19, 1, TRUE}},
        {"column 33", 33, 0, {7, 1, TRUE}},
        {"column 34, the extra blank", 34, 0, {8, 0, TRUE}},
        {"column 59", 59, 0, {0, 0, TRUE}},
        {"column 60", 60, 0, {0, 0, FALSE}},
        {"right of column 75", 78, 0, {15, 0, FALSE}},
        {"right of the partial line", 78, 2, {39, 1, FALSE}},
        {"below the last byte", DumpPairColumn(2), 10, {39, 1, TRUE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({1, 0, !c.to.bHexPane});
        Click(Cell(c.nColumn, c.nRow));
        EXPECT_EQ(Now(), c.to);
        EXPECT_EQ(Anchor(), c.to.lOffset);
        EXPECT_FALSE(m_view->m_extending);
        EXPECT_EQ(m_session.capture(), HWND());
    }

    // Shift+click extends from the anchor in the caret's pane.
    Place({3, 0, TRUE});
    m_session.keyDown("Shift");
    Click(Cell(DumpCharColumn(4), 1));
    m_session.keyUp("Shift");
    EXPECT_EQ(Now(), (Caret{31, 1, TRUE}));
    EXPECT_EQ(Anchor(), 3);
    EXPECT_FALSE(m_view->m_extending);
}

TEST_F(DumpViewInputTest, AWideOffsetFieldMovesEveryClickTargetRightByItsDigits) {
    // Thirteen decimal digits: four columns more than the narrowest line.
    const long lTiB = 1L << 40;
    g_bDecimal = TRUE;
    ShowFocused(MakeSparseFile("tib", lTiB), 4);
    const int s = 4;
    m_view->ScrollToOffset(lTiB, TRUE);
    const long lRow = lTiB - 48;  // the second row
    struct Case {
        const char* name;
        int nColumn;
        Caret to;
    } cases[] = {
        {"last offset column", 9 + s, {lRow, 0, TRUE}},
        {"high digit", DumpPairColumn(3) + s, {lRow + 3, 0, TRUE}},
        {"low digit", DumpPairColumn(3) + s + 1, {lRow + 3, 1, TRUE}},
        {"blank after a pair", DumpPairColumn(3) + s + 2, {lRow + 3, 1, TRUE}},
        {"the extra blank", 34 + s, {lRow + 8, 0, TRUE}},
        {"the narrow line's first character", 60, {lRow + 15, 0, TRUE}},
        {"the blank before the characters", 59 + s, {lRow, 0, TRUE}},
        {"first character", 60 + s, {lRow, 0, FALSE}},
        {"last character", 75 + s, {lRow + 15, 0, FALSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place({lRow - 16, 0, !c.to.bHexPane});
        Click(Cell(c.nColumn, 1));
        EXPECT_EQ(Now(), c.to);
    }

    // A drag keeps to its pane by the wider line's edge between the panes.
    Place({lRow, 0, TRUE});
    m_session.mouseDown(Cell(DumpPairColumn(2) + s, 1));
    m_session.moveTo(Cell(59 + s, 2));
    m_session.mouseUp(Cell(59 + s, 2));
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_EQ(Now(), (Caret{lRow + 16, 0, TRUE}));
    m_session.mouseDown(Cell(DumpCharColumn(5) + s, 1));
    m_session.moveTo(Cell(60, 2));
    m_session.mouseUp(Cell(60, 2));
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_EQ(Now(), (Caret{lRow + 16, 0, FALSE}));
    EXPECT_EQ(Anchor(), lRow + 5);
}

TEST_F(DumpViewInputTest, DragsSelectAndStayInThePaneTheyStartedIn) {
    ShowFocused(m_dir.MakePatternFile("f", 1000), 20);
    struct Case {
        const char* name;
        int nFromColumn, nFromRow, nToColumn, nToRow;
        long lAnchor;
        Caret to;
    } cases[] = {
        {"within the hex pane", DumpPairColumn(2), 1, DumpPairColumn(9) + 1, 4, 18, {73, 1, TRUE}},
        {"hex into the characters", DumpPairColumn(2), 1, DumpCharColumn(3), 3, 18, {63, 1, TRUE}},
        {"characters into hex", DumpCharColumn(7), 5, DumpPairColumn(12), 2, 87, {32, 0, FALSE}},
        {"backwards", DumpCharColumn(7), 5, DumpCharColumn(2), 5, 87, {82, 0, FALSE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_session.drag(Cell(c.nFromColumn, c.nFromRow), Cell(c.nToColumn, c.nToRow));
        ASSERT_TRUE(m_session.runUntilIdle());
        EXPECT_EQ(Anchor(), c.lAnchor);
        EXPECT_EQ(Now(), c.to);
        EXPECT_FALSE(m_view->m_extending);
        EXPECT_EQ(m_session.capture(), HWND());
        EXPECT_EQ(Background(int(c.lAnchor / 16), DumpCharColumn(int(c.lAnchor % 16))),
                  g_rgbHighlight);
    }
}

TEST_F(DumpViewInputTest, KeysAndCharactersDoNothingWhileTheButtonIsDown) {
    ShowFocused(m_dir.MakePatternFile("f", 1000), 20);
    m_session.mouseDown(Cell(DumpPairColumn(4), 2));
    ASSERT_TRUE(m_session.runUntilIdle());
    ASSERT_TRUE(m_view->m_extending);
    ASSERT_EQ(Now(), (Caret{36, 0, TRUE}));
    Press("Right");
    Press("Ctrl+End");
    Type("7");
    Press("Tab");
    EXPECT_EQ(Now(), (Caret{36, 0, TRUE}));
    EXPECT_FALSE(m_view->m_file.HasChanges());
    m_session.mouseUp(Cell(DumpPairColumn(4), 2));
    ASSERT_TRUE(m_session.runUntilIdle());
    Press("Right");
    EXPECT_EQ(Now(), (Caret{36, 1, TRUE}));
}

// Held above or below the view, the caret moves on by itself: a line a step for twice the
// window's lines, then a window a step, to the file's end, until the button comes up.
TEST_F(DumpViewInputTest, DraggingOutOfTheViewScrollsLineByLineThenPageByPage) {
    ShowFocused(m_dir.MakePatternFile("f", 100000), 10);
    // Room above and below the view inside its host.
    m_view->MoveWindow(0, 100, 80 * g_cxChar + GetSystemMetrics(SM_CXVSCROLL), 10 * g_cyChar);
    ASSERT_TRUE(m_session.runUntilIdle());
    ASSERT_EQ(m_view->m_lines, 10);
    const long lLast = 99999;
    struct Case {
        const char* name;
        long lTop;
        int nRow;   // of the button-down
        POINT out;  // where the pointer goes, in client coordinates
        long lEnd;
        int nStep;  // +1 down, -1 up
    } cases[] = {
        {"above", 300 * 16, 5, POINT{DumpPairColumn(3) * g_cxChar, -30}, 0, -1},
        {"below", 5000 * 16, 5, POINT{DumpPairColumn(3) * g_cxChar, 10 * g_cyChar + 30}, lLast, +1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->ScrollToOffset(c.lTop, TRUE);
        POINT ptDown = Cell(DumpPairColumn(3), c.nRow);
        POINT ptOut = m_session.onScreen(View(), c.out);
        m_session.mouseDown(ptDown);
        ASSERT_TRUE(m_session.runUntilIdle());
        const long lAnchor = c.lTop + c.nRow * 16 + 3;
        ASSERT_EQ(Now(), (Caret{lAnchor, 0, TRUE}));

        m_told.clear();
        m_onMove = [&](long lOffset) {
            if (lOffset == c.lEnd)
                m_session.mouseUp(ptOut);
        };
        m_session.moveTo(ptOut);
        ASSERT_TRUE(m_session.runUntilIdle());
        m_onMove = nullptr;

        // The move to the pointer lands on the edge row, then the steps begin.
        ASSERT_GE(m_told.size(), 22u);
        long lEdge = c.nStep < 0 ? c.lTop + 3 : c.lTop + 9 * 16 + 3;
        EXPECT_EQ(m_told[0], lEdge);
        size_t i = 1;
        for (; i <= 20; ++i) EXPECT_EQ(m_told[i] - m_told[i - 1], c.nStep * 16) << "step " << i;
        for (; i < m_told.size() && m_told[i] != c.lEnd; ++i)
            EXPECT_EQ(m_told[i] - m_told[i - 1], c.nStep * 160) << "step " << i;
        ASSERT_LT(i, m_told.size());
        // The button came up out there: the caret goes to the byte of the edge row under it.
        EXPECT_EQ(Now(), (Caret{m_view->m_topOffset + (c.nStep < 0 ? 0 : 9 * 16) + 3, 0, TRUE}));
        // The anchor stayed; the selection reaches from it to the file's end.
        EXPECT_EQ(Anchor(), lAnchor);
        EXPECT_FALSE(m_view->m_extending);
        EXPECT_EQ(m_session.capture(), HWND());
        EXPECT_EQ(m_view->m_topOffset, c.nStep < 0 ? 0 : m_view->m_maxTopOffset);
        EXPECT_EQ(Background(c.nStep < 0 ? 0 : 9, DumpCharColumn(c.nStep < 0 ? 8 : 0)),
                  g_rgbHighlight);
    }
}

TEST_F(DumpViewInputTest, AViewTooSmallForALineStillKeepsTheCaretInTheFile) {
    ShowFocused(m_dir.MakePatternFile("f", 1000), 20);
    m_view->MoveWindow(0, 100, 80 * g_cxChar, g_cyChar / 2);
    ASSERT_TRUE(m_session.runUntilIdle());
    ASSERT_EQ(m_view->m_lines, 0);
    for (const char* key : {"PageDown", "Down", "Ctrl+End", "Right", "Up", "PageUp"}) Press(key);
    EXPECT_GE(m_view->m_caretOffset, 0);
    EXPECT_LT(m_view->m_caretOffset, 1000);
    // A drag out of it, held for a moment, ends when the button comes up.
    POINT pt = m_session.onScreen(View(), POINT{DumpPairColumn(2) * g_cxChar, 1});
    m_session.mouseDown(pt);
    ASSERT_TRUE(m_session.runUntilIdle());
    m_session.moveTo(POINT{pt.x, pt.y + 200});
    m_session.mouseUp(POINT{pt.x, pt.y + 200});
    ASSERT_TRUE(m_session.runUntilIdle());
    EXPECT_FALSE(m_view->m_extending);
    EXPECT_LT(m_view->m_caretOffset, 1000);

    // Back to its size, the view shows the caret's line again at the next move.
    m_view->MoveWindow(0, 100, 80 * g_cxChar, 20 * g_cyChar);
    ASSERT_TRUE(m_session.runUntilIdle());
    Press("Home");
    POINT hexCell, charCell;
    EXPECT_TRUE(m_view->OffsetToCells(m_view->m_caretOffset, hexCell, charCell));
}

TEST_F(DumpViewInputTest, OffsetsFarBeyondFourGiBLandOnTheRightByte) {
    const long lTen = 10L << 30;
    std::string path = MakeSparseFile("big", lTen);
    PutByte(path, lTen - 1, 'Z');
    ShowFocused(path, 20);
    // Page Down near the end: a window down, and the caret's line at the bottom.
    Place({lTen - 1000, 1, TRUE});
    long lTop = m_view->m_topOffset;
    Press("PageDown");
    EXPECT_EQ(Now(), (Caret{lTen - 1000 + 320, 1, TRUE}));
    EXPECT_EQ(m_view->m_topOffset, lTop + 320);
    Press("PageDown");
    Press("PageDown");
    Press("PageDown");
    EXPECT_EQ(m_view->m_caretOffset, lTen - 1);
    EXPECT_EQ(Byte(m_view->m_caretOffset), 'Z');

    // A drag across 4 GiB with the scroll bar between its ends.
    m_view->ScrollToOffset(16, TRUE);
    m_session.mouseDown(Cell(DumpPairColumn(1), 0));
    ASSERT_TRUE(m_session.runUntilIdle());
    m_view->ScrollToOffset(5L << 30, TRUE);
    m_session.moveTo(Cell(DumpPairColumn(2), 3));
    m_session.mouseUp(Cell(DumpPairColumn(2), 3));
    ASSERT_TRUE(m_session.runUntilIdle());
    long lFirst = 0, lLast = 0;
    ASSERT_TRUE(m_view->GetSelection(&lFirst, &lLast));
    EXPECT_EQ(lFirst, 17);
    EXPECT_EQ(lLast, (5L << 30) + 3 * 16 + 2);

    // Ctrl+End on a sparse file of a TiB.
    const long lTiB = 1L << 40;
    std::string pathHuge = MakeSparseFile("huge", lTiB);
    m_view = std::make_unique<CDumpView>();
    ShowFocused(pathHuge, 20);
    Press("Ctrl+End");
    EXPECT_EQ(Now(), (Caret{lTiB - 1, 1, TRUE}));
    EXPECT_EQ(m_view->m_topOffset, lTiB - 20 * 16);
    Press("Ctrl+Home");
    EXPECT_EQ(Now(), (Caret{0, 0, TRUE}));
}

}  // namespace
}  // namespace view_test
