/*
 * Tests which window receives dropped files and what its WM_DROPFILES message carries. The fixture
 * sets up a headless driver and a small window tree; the tests call deliverDroppedFiles directly,
 * take the message with postedDrop and read the drop through the handle in wParam. A test that
 * receives a drop also finishes it, because the table of drops is static and outlives the test.
 */
#include "platform/shellapi/shellapi.h"

// platform
#include "platform/driver/headless/headless_driver.h"
#include "platform/shellapi/detail/drop.h"
#include "platform/user/user.h"

// std
#include <optional>
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace {

using platform::shell::deliverDroppedFiles;

// A frame with a child and a grandchild, and a popup that the frame owns.
class DropDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setDriver(std::make_unique<platform::HeadlessDriver>());
        // SetUp runs before each test, so the same class name is registered again and the result
        // is not checked.
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "DropTestWindow";
        RegisterClass(&wc);
        m_frame = CreateWindow("DropTestWindow", "Frame", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
        m_child = CreateWindow("DropTestWindow", "", WS_CHILD | WS_VISIBLE, 50, 40, 200, 150,
                               m_frame, nullptr, nullptr, nullptr);
        m_grandchild = CreateWindow("DropTestWindow", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50,
                                    m_child, nullptr, nullptr, nullptr);
        m_popup = CreateWindow("DropTestWindow", "Owned", WS_POPUP | WS_VISIBLE, 150, 150, 100, 100,
                               m_frame, nullptr, nullptr, nullptr);
        ASSERT_TRUE(IsWindow(m_grandchild));
        ASSERT_TRUE(IsWindow(m_popup));
    }
    // The popup goes before the frame that owns it, and the driver is removed only after the
    // windows are gone.
    void TearDown() override {
        DestroyWindow(m_popup);
        DestroyWindow(m_frame);
        platform::setDriver(nullptr);
    }

    // The WM_DROPFILES waiting in the queue, if any.
    std::optional<MSG> postedDrop() {
        // The filter admits only WM_DROPFILES, and PM_REMOVE takes the message out, so a later
        // call cannot see the same drop twice.
        MSG msg;
        if (!PeekMessage(&msg, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE))
            return std::nullopt;
        return msg;
    }

    HWND m_frame;
    HWND m_child;
    HWND m_grandchild;
    HWND m_popup;
};

TEST_F(DropDeliveryTest, NobodyAcceptsUntilAskedAndAfterRefusing) {
    // The search climbs from the grandchild through the child to the frame, which is no child
    // window, and ends there.
    EXPECT_FALSE(deliverDroppedFiles(m_grandchild, {1, 1}, {"/tmp/a"}));
    EXPECT_FALSE(postedDrop());
    DragAcceptFiles(m_frame, TRUE);
    EXPECT_NE(GetWindowLong(m_frame, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    DragAcceptFiles(m_frame, FALSE);
    EXPECT_FALSE(deliverDroppedFiles(m_frame, {1, 1}, {"/tmp/a"}));
    EXPECT_FALSE(postedDrop());
}

TEST_F(DropDeliveryTest, ChildPassesTheDropToItsNearestAcceptingAncestor) {
    DragAcceptFiles(m_frame, TRUE);
    ASSERT_TRUE(deliverDroppedFiles(m_grandchild, {5, 6}, {"/tmp/one", "/tmp/two"}));
    std::optional<MSG> msg = postedDrop();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->hwnd, m_frame);
    HDROP drop(WORD(msg->wParam));
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 2u);
    char name[256];
    // The length of "/tmp/two", without the terminator.
    EXPECT_EQ(DragQueryFile(drop, 1, name, sizeof name), 8u);
    EXPECT_STREQ(name, "/tmp/two");
    POINT pt;
    EXPECT_TRUE(DragQueryPoint(drop, &pt));
    // The grandchild is at (10, 10) in the child and the child at (50, 40) in the frame, so (5, 6)
    // arrives as (65, 56).
    EXPECT_EQ(pt.x, 50 + 10 + 5);  // in the frame's client coordinates
    EXPECT_EQ(pt.y, 40 + 10 + 6);
    DragFinish(drop);
    EXPECT_EQ(DragQueryFile(drop, 0xFFFF, nullptr, 0), 0u);

    // A nearer window that accepts files takes them first.
    DragAcceptFiles(m_child, TRUE);
    ASSERT_TRUE(deliverDroppedFiles(m_grandchild, {5, 6}, {"/tmp/one"}));
    msg = postedDrop();
    ASSERT_TRUE(msg);
    EXPECT_EQ(msg->hwnd, m_child);
    DragFinish(HDROP(WORD(msg->wParam)));
}

// GetParent gives a popup's owner, so the search has to stop at a window without WS_CHILD before
// asking for its parent.
TEST_F(DropDeliveryTest, OwnedPopupDoesNotPassTheDropToItsOwner) {
    DragAcceptFiles(m_frame, TRUE);
    EXPECT_FALSE(deliverDroppedFiles(m_popup, {5, 5}, {"/tmp/a"}));
    EXPECT_FALSE(postedDrop());
}

TEST_F(DropDeliveryTest, RefusedWhenItCannotBeDelivered) {
    DragAcceptFiles(m_frame, TRUE);
    EXPECT_FALSE(deliverDroppedFiles(m_frame, {1, 1}, {}));
    EnableWindow(m_frame, FALSE);
    // The child itself is enabled; what counts is the frame, the window that would receive the
    // files.
    EXPECT_FALSE(deliverDroppedFiles(m_child, {1, 1}, {"/tmp/a"}));  // behind a modal dialog
    EnableWindow(m_frame, TRUE);
    DestroyWindow(m_child);
    // The grandchild was destroyed along with the child, so its handle no longer names a window.
    EXPECT_FALSE(deliverDroppedFiles(m_grandchild, {1, 1}, {"/tmp/a"}));
    EXPECT_FALSE(postedDrop());
}

TEST_F(DropDeliveryTest, PointOutsideTheClientAreaIsReported) {
    DragAcceptFiles(m_frame, TRUE);
    ASSERT_TRUE(deliverDroppedFiles(m_frame, {-2, 3}, {"/tmp/a"}));
    std::optional<MSG> msg = postedDrop();
    ASSERT_TRUE(msg);
    POINT pt;
    // FALSE here means outside the client area, yet the point is still filled in. A stale handle
    // also gives FALSE but leaves pt alone, so the checks on pt tell the two apart.
    EXPECT_FALSE(DragQueryPoint(HDROP(WORD(msg->wParam)), &pt));
    EXPECT_EQ(pt.x, -2);
    EXPECT_EQ(pt.y, 3);
    DragFinish(HDROP(WORD(msg->wParam)));
}

}  // namespace
