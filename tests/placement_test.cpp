// The frame's saved placement: what a close stores whatever the frame's state, and what a start
// makes of stored rectangles that would leave the program unusable.

#include "tests/app_fixture.h"

// std
#include <filesystem>
#include <string>

namespace app_test {
namespace {

class PlacementTest : public AppFixture {
protected:
    static std::string Text(const RECT& rc, bool bZoomed) {
        return std::to_string(rc.left) + " " + std::to_string(rc.top) + " " +
               std::to_string(rc.right) + " " + std::to_string(rc.bottom) + (bZoomed ? " 1" : " 0");
    }
    RECT FrameRect() const {
        RECT rc;
        GetWindowRect(m_hFrame, &rc);
        return rc;
    }
    void CloseProgram() {
        SendMessage(m_hFrame, WM_CLOSE, 0, 0);
        ASSERT_TRUE(Idle());
        ASSERT_FALSE(IsWindow(m_hFrame));
        Stop();
    }
};

// Maximised or minimised at the close, the next start still has the restored rectangle to
// go back to.
TEST_F(PlacementTest, CloseStoresTheRestoredRectangleWhateverTheState) {
    struct Row {
        const char* name;
        UINT nCommand;  // the system command the user gives before closing
        const char* szStored;
    };
    const Row rows[] = {
        {"maximised", SC_MAXIMIZE, "100 50 700 450 1"},
        {"minimised", SC_MINIMIZE, "100 50 700 450 0"},
        {"maximised-then-minimised", SC_MAXIMIZE, "100 50 700 450 0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(m_config);
        PutSetting("Window", "100 50 700 450 0");
        ASSERT_TRUE(Start());
        SendMessage(m_hFrame, WM_SYSCOMMAND, r.nCommand, 0);
        ASSERT_TRUE(Idle());
        if (std::string(r.name) == "maximised-then-minimised") {
            SendMessage(m_hFrame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            ASSERT_TRUE(Idle());
        }
        CloseProgram();
        EXPECT_EQ(Setting("Window"), r.szStored);

        // The next start restores to that rectangle.
        ASSERT_TRUE(Start());
        SendMessage(m_hFrame, WM_SYSCOMMAND, SC_RESTORE, 0);
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(IsZoomed(m_hFrame));
        EXPECT_EQ(Text(FrameRect(), false), "100 50 700 450 0");
        Stop();
    }
}

// On the 1024 by 768 headless screen.
TEST_F(PlacementTest, StartMakesStoredRectanglesUsable) {
    struct Row {
        const char* name;
        const char* szStored;
        const char* szFrame;  // the restored frame's rectangle, as it is stored again
    };
    const Row rows[] = {
        {"kept", "100 50 700 450 0", "100 50 700 450 0"},
        {"inverted-grows", "500 500 100 100 0", "500 468 900 768 0"},
        {"off-screen-comes-back", "-5000 -5000 -4000 -4000 0", "0 0 1000 768 0"},
        {"huge-held-to-the-screen", "0 0 30000 30000 0", "0 0 1024 768 0"},
        {"huge-maximised", "0 0 30000 30000 1", "0 0 1024 768 1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove_all(m_config);
        PutSetting("Window", r.szStored);
        ASSERT_TRUE(Start());
        const bool bZoomed = IsZoomed(m_hFrame);
        WINDOWPLACEMENT wp{};
        ASSERT_TRUE(GetWindowPlacement(m_hFrame, &wp));
        EXPECT_EQ(Text(wp.rcNormalPosition, bZoomed), r.szFrame);
        // The caption is on the screen: a click on it reaches the frame.
        RECT rc = FrameRect();
        POINT ptCaption{(rc.left + rc.right) / 2, rc.top + GetSystemMetrics(SM_CYFRAME) + 2};
        EXPECT_EQ(WindowFromPoint(ptCaption), m_hFrame);
        EXPECT_EQ(SendMessage(m_hFrame, WM_NCHITTEST, 0, MAKELPARAM(ptCaption.x, ptCaption.y)),
                  HTCAPTION);
        CloseProgram();
        // Stored again as it was used, so that it stays.
        EXPECT_EQ(Setting("Window"), r.szFrame);
    }
}

}  // namespace
}  // namespace app_test
