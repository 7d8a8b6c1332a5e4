// The application object: command line, start-up, the message loop and its end.
#include "platform/afx/app.h"

// platform
#include "platform/afx/register_class.h"
#include "platform/afx/wnd.h"

// std
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// An id from the WM_USER range, where programs define their own messages.
constexpr UINT kMsgQuitPlease = WM_USER + 20;

// Ends the run from inside the message loop: PreTranslateMessage consumes the posted message and
// destroys the window, so the message is not dispatched to a window that is gone.
class CMainWnd : public CWnd {
public:
    int nPreTranslated = 0;
    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message != kMsgQuitPlease)
            return FALSE;
        ++nPreTranslated;
        DestroyWindow();  // the loop ends once the main window is gone
        return TRUE;
    }
};

// How InitInstance ends: with a shown window, with FALSE after the window was made, or with an
// exception before there is one.
enum class Start { run, refuse, throwing };

class CTestApp : public CWinApp {
public:
    explicit CTestApp(Start start) : m_start(start) {}
    Start m_start;
    CMainWnd m_wnd;
    bool bExited = false;
    std::vector<char> cmdLineSeen;

    BOOL InitInstance() override {
        // The + 1 takes the terminating zero too, so "file.bin" is stored as 9 chars and data()
        // reads as a C string.
        cmdLineSeen.assign(m_lpCmdLine, m_lpCmdLine + std::strlen(m_lpCmdLine) + 1);
        if (m_start == Start::throwing)
            throw std::bad_alloc();
        if (!m_wnd.CreateEx(0, AfxRegisterWndClass(0), "main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                            nullptr, nullptr))
            return FALSE;
        // Set before the refusal below, so a refused start leaves a live main window whose
        // destruction the test can check.
        m_pMainWnd = &m_wnd;
        if (m_start == Start::refuse)
            return FALSE;
        m_wnd.ShowWindow(m_nCmdShow);
        // Posted, not sent: it waits in the queue until Run fetches it, whereas a sent message
        // would go to the window procedure and bypass PreTranslateMessage.
        m_wnd.PostMessage(kMsgQuitPlease);
        return TRUE;
    }
    int ExitInstance() override {
        bExited = true;
        return 0;
    }
};

class AfxAppTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ::setenv("BYTELOOM_DRIVER", "headless", 1); }
};

TEST_F(AfxAppTest, CommandLineIsTheArgumentsJoinedByOneBlankAsGiven) {
    struct Row {
        const char* name;
        std::vector<const char*> args;
        const char* expected;
    };
    // In the last row the empty argument still gets its separator, hence the two blanks before d.
    const Row rows[] = {
        {"no arguments", {"prog"}, ""},
        {"one name keeps its case", {"prog", "/tmp/Mixed Case.bin"}, "/tmp/Mixed Case.bin"},
        {"several are joined, not split or unquoted",
         {"prog", "a", "\"b c\"", "", "d"},
         "a \"b c\"  d"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWinApp app;
        std::vector<char*> argv;
        for (const char* arg : row.args) argv.push_back(const_cast<char*>(arg));
        app.SetCommandLine(int(argv.size()), argv.data());
        EXPECT_STREQ(app.m_lpCmdLine, row.expected);
        // With no arguments this overwrites the terminator itself, so even an empty command line
        // needs one writable char.
        app.m_lpCmdLine[0] = 'X';  // writable in place
    }
}

TEST_F(AfxAppTest, RunEndsWhenTheMainWindowIsDestroyed) {
    CTestApp app(Start::run);
    EXPECT_EQ(AfxGetApp(), &app);
    char arg0[] = "prog", arg1[] = "file.bin";
    char* argv[] = {arg0, arg1};
    EXPECT_EQ(AfxWinMain(2, argv), 0);
    EXPECT_EQ(std::string(app.cmdLineSeen.data()), "file.bin");
    EXPECT_EQ(app.m_wnd.nPreTranslated, 1);
    EXPECT_EQ(app.m_wnd.m_hWnd, HWND());
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(app.bExited);
}

TEST_F(AfxAppTest, FailedStartUpCleansUpAndReportsFailure) {
    for (Start start : {Start::refuse, Start::throwing}) {
        SCOPED_TRACE(start == Start::refuse ? "returns FALSE" : "throws");
        CTestApp app(start);
        char arg0[] = "prog";
        char* argv[] = {arg0};
        // The exit code 1 comes from AfxWinMain, since this class's ExitInstance returns 0.
        EXPECT_EQ(AfxWinMain(1, argv), 1);
        EXPECT_TRUE(app.bExited);
        EXPECT_EQ(app.m_wnd.m_hWnd, HWND());
    }
}

}  // namespace
