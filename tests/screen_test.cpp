// The program's screen through the window operations a user does: after each, what is shown
// is exactly what painting every window afresh draws, with nothing left from before.

#include "tests/app_fixture.h"

// program
#include "store/file_error_text.h"

namespace app_test {
namespace {

class ScreenTest : public AppFixture {
protected:
    HWND Open(const std::string& name, long lLength) {
        std::string path = m_dir.MakePatternFile(name, lLength);
        g_pMainFrame->OpenDocument(path.c_str(), FALSE);
        EXPECT_TRUE(Idle());
        return ActiveDocument();
    }
    ::testing::AssertionResult Repainted() {
        return platform::testing::screenIsFullRepaint(*m_session);
    }
};

TEST_F(ScreenTest, DocumentWindowsShowWhatARepaintDrawsAfterEveryArrangement) {
    ASSERT_TRUE(Start());
    HWND hFirst = Open("first", 5000);
    HWND hSecond = Open("second", 300);
    HWND hThird = Open("third", 70000);
    ASSERT_TRUE(hFirst && hSecond && hThird);
    EXPECT_TRUE(Repainted()) << "as opened";

    SendMessage(Client(), WM_MDIMAXIMIZE, WPARAM(WORD(hThird)), 0);
    EXPECT_TRUE(Repainted()) << "maximised";
    SendMessage(Client(), WM_MDIRESTORE, WPARAM(WORD(hThird)), 0);
    EXPECT_TRUE(Repainted()) << "restored from maximised";
    ASSERT_TRUE(Choose(IDM_WINDOW_CASCADE));
    EXPECT_TRUE(Repainted()) << "cascaded";
    ASSERT_TRUE(Choose(IDM_WINDOW_TILE));
    EXPECT_TRUE(Repainted()) << "tiled";
    ShowWindow(hSecond, SW_MINIMIZE);
    EXPECT_TRUE(Repainted()) << "one minimised";
    ASSERT_TRUE(Choose(IDM_WINDOW_TILE));
    EXPECT_TRUE(Repainted()) << "tiled above the icon";
    SendMessage(Client(), WM_MDIRESTORE, WPARAM(WORD(hSecond)), 0);
    EXPECT_TRUE(Repainted()) << "icon restored";
    SendMessage(Client(), WM_MDIMAXIMIZE, WPARAM(WORD(hFirst)), 0);
    EXPECT_TRUE(Repainted()) << "a restored one maximised";
    SendMessage(Client(), WM_MDIRESTORE, WPARAM(WORD(hFirst)), 0);
    MoveWindow(m_hFrame, 40, 30, 460, 380, TRUE);
    EXPECT_TRUE(Repainted()) << "frame made smaller";
}

// A file name far longer than a message holds: the report keeps the path's ends around an
// ellipsis and still ends in the cause.
TEST_F(ScreenTest, AFileErrorForAVeryLongPathStillShowsItsCause) {
    const std::string path = m_dir.Path() + "/" + std::string(5000, 'n') + ".bin";
    Start({path});
    ASSERT_EQ(m_boxes.size(), 1u);
    std::string shown;
    for (char c : m_boxes[0])
        if (c != '\n')
            shown += c;
    EXPECT_EQ(shown.rfind("File error:", 0), 0u) << shown;
    EXPECT_NE(shown.find("\xE2\x80\xA6"), std::string::npos) << "the path was not shortened";
    EXPECT_NE(shown.find("n.bin"), std::string::npos) << "the path's end is lost";
    bool endsInACause = false;
    for (int nCause = 0; nCause <= 14; ++nCause) {
        const std::string cause = FileErrorCauseText(nCause);
        endsInACause |= shown.size() > cause.size() &&
                        shown.compare(shown.size() - cause.size(), cause.size(), cause) == 0;
    }
    EXPECT_TRUE(endsInACause) << shown.substr(shown.size() - 40);
}

}  // namespace
}  // namespace app_test
