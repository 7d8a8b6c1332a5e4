// Ir a... (Ctrl+G) as a user works it: each spelling of an offset, each refusal with its
// message (the dialog staying open), and where the caret lands in both panes and radixes.

#include "tests/app_fixture.h"

// std
#include <cstring>

namespace app_test {
namespace {

constexpr const char* kDialog = "Ir a";
constexpr long kLength = 4010;  // offsets 0 to 0xFA9

class GoToTest : public AppFixture {
protected:
    CDumpView& View() { return Doc(ActiveDocument())->m_view; }
    void Open(long lLength = kLength) {
        std::string path = m_dir.MakePatternFile("f", lLength);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        ASSERT_TRUE(Idle());
    }
    void Press(const std::string& chord) {
        m_session->press(chord);
        ASSERT_TRUE(Idle());
    }
    // Ctrl+G, the text typed into the first field and, when given, the second; then Enter.
    void GoTo(const std::string& text, const std::string& rangeEnd = "",
              std::function<void(HWND)> thenInDialog = nullptr) {
        OnDialog(kDialog, [this, text, rangeEnd](HWND) {
            m_session->type(text);
            if (!rangeEnd.empty()) {
                m_session->press("Tab");
                m_session->type(rangeEnd);
            }
            m_session->press("Enter");
        });
        if (thenInDialog)
            OnDialog(kDialog, std::move(thenInDialog));
        Press("Ctrl+g");
    }
    std::string StatusLine() { return Doc(ActiveDocument())->m_statusLine.m_szText; }
};

TEST_F(GoToTest, EveryFormOfAnOffsetLandsTheCaretOnItsHighDigit) {
    ASSERT_TRUE(Start());
    Open();
    struct Case {
        const char* text;
        BOOL bDecimal;
        long lCaret;  // before
        long lLands;
    } cases[] = {
        {"1F4", FALSE, 0, 0x1F4},   {"0x1F4", FALSE, 0, 0x1F4},   {"1f4h", FALSE, 0, 0x1F4},
        {"#500", FALSE, 0, 500},    {"500d", FALSE, 0, 500},      {"500", TRUE, 0, 500},
        {"0x1F4", TRUE, 0, 0x1F4},  {"+10", FALSE, 0x100, 0x110}, {"-10", TRUE, 0x100, 0xF6},
        {"end-0", FALSE, 0, 0xFA9}, {"end-#9", FALSE, 0, 0xFA0},  {"F_A'9", FALSE, 0, 0xFA9},
        {" 0 ", FALSE, 0x300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_bDecimal = c.bDecimal;
        View().MoveCaret(c.lCaret, 1, TRUE);
        GoTo(c.text);
        EXPECT_EQ(View().m_caretOffset, c.lLands);
        EXPECT_EQ(View().m_anchorOffset, c.lLands);
        EXPECT_EQ(View().m_nibble, 0);
        EXPECT_TRUE(View().m_hexPane);
    }
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(GoToTest, ARefusalNamesTheTextAndKeepsTheDialogOpenOnTheFieldAtFault) {
    ASSERT_TRUE(Start());
    Open();
    struct Case {
        const char* text;
        const char* rangeEnd;
        std::string message;
    } cases[] = {
        {"FAA", "", "\"FAA\" lies past the end of the file: the last offset is 0xFA9 (4009)."},
        {"-21", "",
         "\"-21\" lies before the start of the file: offsets run from 0 and the last offset is "
         "0xFA9 (4009)."},
        {"zz", "",
         "\"zz\" is not an offset. Type hexadecimal (1F4, 0x1F4, 1F4h), decimal (#500, 500d), +N "
         "or -N from the caret, or end-N; the last offset is 0xFA9 (4009)."},
        {"", "", "Type an offset: the last offset is 0xFA9 (4009)."},
        {"10", "end+1",
         "\"end+1\" lies past the end of the file: the last offset is 0xFA9 (4009)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_boxes.clear();
        m_unexpected.clear();
        View().MoveCaret(0x20, 0, TRUE);
        bool bStillOpen = false;
        // The box is answered; the dialog comes back with the text at fault selected, and
        // what is typed then replaces it.
        GoTo(c.text, c.rangeEnd, [&](HWND) {
            bStillOpen = true;
            m_session->type("30");
            m_session->press("Enter");
        });
        EXPECT_TRUE(bStillOpen);
        EXPECT_EQ(m_boxes, std::vector<std::string>{c.message});
        EXPECT_EQ(View().m_caretOffset, 0x30);
        EXPECT_EQ(View().m_anchorOffset, *c.rangeEnd ? 0x10 : 0x30);
        EXPECT_TRUE(m_unexpected.empty());
    }
}

TEST_F(GoToTest, TheCaretKeepsItsPaneAndTheLineScrollsIntoViewAsPageDownScrolls) {
    ASSERT_TRUE(Start());
    Open();
    const long lPage = long(View().m_lines) * 16;
    // Character pane, decimal offsets.
    Press("Tab");
    g_bDecimal = TRUE;
    GoTo("3000");
    EXPECT_EQ(View().m_caretOffset, 3000);
    EXPECT_FALSE(View().m_hexPane);
    // Jumping forward makes the caret's line the bottom line, as Page Down does.
    EXPECT_EQ(View().m_topOffset, 3000 / 16 * 16 - lPage + 16);
    EXPECT_NE(StatusLine().find("Offset dec: 3000"), std::string::npos) << StatusLine();
    // Backward, the caret's line becomes the top line.
    GoTo("#100");
    EXPECT_EQ(View().m_topOffset, 96);
    EXPECT_FALSE(View().m_hexPane);
    // Within the window nothing scrolls.
    GoTo("+16");
    EXPECT_EQ(View().m_caretOffset, 116);
    EXPECT_EQ(View().m_topOffset, 96);
}

TEST_F(GoToTest, ASecondOffsetSelectsTheRange) {
    ASSERT_TRUE(Start());
    Open();
    struct Case {
        const char* text;
        const char* rangeEnd;
        long lAnchor, lCaret;
    } cases[] = {
        {"100", "1FF", 0x100, 0x1FF},
        {"100", "+#16", 0x100, 0x110},  // +N counts from the first offset
        {"end-0", "F00", 0xFA9, 0xF00},
        {"end-#10", "end", 0xF9F, 0xFA9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " to " + c.rangeEnd);
        GoTo(c.text, c.rangeEnd);
        EXPECT_EQ(View().m_anchorOffset, c.lAnchor);
        EXPECT_EQ(View().m_caretOffset, c.lCaret);
        EXPECT_EQ(View().m_nibble, 0);
    }
    // Cancel changes nothing.
    OnDialog(kDialog, [this](HWND) {
        m_session->type("0");
        m_session->press("Escape");
    });
    Press("Ctrl+g");
    EXPECT_EQ(View().m_caretOffset, 0xFA9);
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(m_unexpected.empty());
}

TEST_F(GoToTest, ReachesOffsetsPastTwoToTheFortyInASparseFile) {
    ASSERT_TRUE(Start());
    std::string path = m_dir.MakeSparseFile("big", (1L << 41) + 100);
    g_pMainFrame->OpenDocument(path.c_str(), FALSE);
    ASSERT_TRUE(Idle());
    GoTo("200_0000_0010");
    EXPECT_EQ(View().m_caretOffset, (1L << 41) + 16);
    GoTo("end-0");
    EXPECT_EQ(View().m_caretOffset, (1L << 41) + 99);
    EXPECT_TRUE(m_boxes.empty());
}

}  // namespace
}  // namespace app_test
