/*
 * Runs a small sample program inside a Session and checks what its user would see: text pixels,
 * scrolling, the caret, a screenshot, queued keys and closing. The fixture starts the sample
 * before a test body and stops it afterwards. Each of its tests first calls runUntilIdle, so that
 * pixels and paint counts are read after the first painting has settled. Keys given to press are
 * queued, and a message loop, the session's or the test's own, then carries them to the windows.
 */
#include "platform/testing/session.h"

// platform
#include "platform/testing/sample_app.h"

// std
#include <cstdio>
#include <filesystem>

namespace platform::testing {
namespace {

// Letter case does not matter, a letter or digit gives its own character code ("a" gives 'A'), and
// an unknown name gives 0.
TEST(KeyNames, ParseAsUsersWriteThem) {
    struct Row {
        const char* name;
        int vk;
    };
    const Row rows[] = {{"a", 'A'},           {"Z", 'Z'},
                        {"7", '7'},           {"End", VK_END},
                        {"pgdn", VK_NEXT},    {"PageUp", VK_PRIOR},
                        {"F10", VK_F10},      {"F1", VK_F1},
                        {"Esc", VK_ESCAPE},   {"Enter", VK_RETURN},
                        {"Ctrl", VK_CONTROL}, {"Alt", VK_MENU},
                        {"Space", VK_SPACE},  {"Backspace", VK_BACK},
                        {"F13", 0},           {"Bogus", 0}};
    for (const Row& r : rows) EXPECT_EQ(virtualKeyOf(r.name), r.vk) << r.name;
}

class SampleTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown, so stopSample
    // must cope with a sample that did not start.
    void SetUp() override { ASSERT_TRUE(startSample(app)) << session.windowTree(); }
    void TearDown() override { stopSample(app); }

    // Whether any pixel of a text cell differs from the background.
    bool inked(int col, int row) const {
        // With cells 8 wide and 16 high, cell (4, 3) covers x 32 to 39 and y 48 to 63.
        for (int y = row * app.cyChar; y < (row + 1) * app.cyChar; ++y)
            for (int x = col * app.cxChar; x < (col + 1) * app.cxChar; ++x)
                if (session.pixel(app.text, {x, y}) != RGB(255, 255, 255))
                    return true;
        return false;
    }

    // Declared before app, so it is constructed first and destroyed last.
    Session session;
    SampleApp app;
};

TEST_F(SampleTest, TextCellsAtExactPositions) {
    ASSERT_TRUE(session.runUntilIdle());
    // With a zero cell width inked would look at no pixels, and the checks for blank cells would
    // pass for nothing.
    ASSERT_GT(app.cxChar, 0);
    // "Line 003": letters inked, the blank at column 4 and everything past column 7 clean.
    for (int col : {0, 1, 2, 3, 5, 6, 7}) EXPECT_TRUE(inked(col, 3)) << "column " << col;
    EXPECT_FALSE(inked(4, 3));
    EXPECT_FALSE(inked(8, 3));
    EXPECT_FALSE(inked(20, 3));
    EXPECT_EQ(session.focus(), app.text);
    EXPECT_NE(session.windowTree().find("SampleText"), std::string::npos);
}

TEST_F(SampleTest, ScrollingByKeyMovesPixelsAndPaintsOnlyTheNewLine) {
    ASSERT_TRUE(session.runUntilIdle());
    RECT rc;
    GetClientRect(app.text, &rc);
    const int rows = rc.bottom / app.cyChar;
    // Column 0 of the top line holds the caret, so the comparison starts at column 1.
    std::vector<COLORREF> line1;
    // Both samples go through x outside and y inside, so the two vectors line up pixel by pixel.
    for (int x = app.cxChar; x < 8 * app.cxChar; ++x)
        for (int y = app.cyChar; y < 2 * app.cyChar; ++y)
            line1.push_back(session.pixel(app.text, {x, y}));
    const int paintsBefore = app.paints;

    session.press("Down");
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(app.topLine, 1);
    std::vector<COLORREF> row0;
    for (int x = app.cxChar; x < 8 * app.cxChar; ++x)
        for (int y = 0; y < app.cyChar; ++y) row0.push_back(session.pixel(app.text, {x, y}));
    EXPECT_EQ(row0, line1);  // the old second line is now the first
    EXPECT_EQ(app.paints, paintsBefore + 1);
    // With a client height of 100 and rows of 16, rows is 6 and the paint must start at 80 or
    // below; the strip uncovered by one line starts at 84.
    EXPECT_GE(app.lastPaint.top, (rows - 1) * app.cyChar);  // only the uncovered strip

    SendMessage(app.text, WM_VSCROLL, SB_LINEUP, 0);
    ASSERT_TRUE(session.runUntilIdle());
    EXPECT_EQ(app.topLine, 0);
    EXPECT_TRUE(inked(0, 0));
}

TEST_F(SampleTest, ScreenshotsAndTheCaret) {
    ASSERT_TRUE(session.runUntilIdle());
    CaretState caret = session.caret();
    EXPECT_TRUE(caret.visible);
    EXPECT_EQ(caret.owner, app.text);
    EXPECT_EQ(caret.size.cx, app.cxChar);
    std::string path =
        (std::filesystem::temp_directory_path() / "byteloom_sample_shot.png").string();
    ASSERT_TRUE(session.saveScreenshot(path));
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
}

TEST_F(SampleTest, InputQueuedBeforeALoopIsTakenByThatLoop) {
    ASSERT_TRUE(session.runUntilIdle());
    // A modal loop of the program's own: it runs until Escape reaches the text window.
    session.press("Down");
    session.press("Escape");
    MSG msg;
    bool escaped = false;
    // GetMessage returns 0 on WM_QUIT, which also ends the loop, so escaped tells the two endings
    // apart.
    while (!escaped && GetMessage(&msg, HWND(), 0, 0)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
            escaped = true;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    EXPECT_TRUE(escaped);
    EXPECT_EQ(app.topLine, 1);  // the Down before it went through the same loop
}

TEST_F(SampleTest, ClosingTheFrameEndsTheProgram) {
    ASSERT_TRUE(session.runUntilIdle());
    session.press("Alt+F4");
    ASSERT_TRUE(session.runUntilIdle());
    // Destroying a window does not by itself end a message loop, so the quit is checked
    // separately.
    EXPECT_FALSE(IsWindow(app.frame));
    EXPECT_TRUE(session.quitReceived());
}

}  // namespace
}  // namespace platform::testing
