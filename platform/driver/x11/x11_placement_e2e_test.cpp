// Where top-level windows appear, with and without a window manager: a window created small
// in the corner and laid out before it is shown must be mapped at its laid-out place and size,
// and the window manager's reports of where it was before must not undo a move of ours.

#include "platform/driver/x11/testing/x11_e2e_fixture.h"

// std
#include <cstdio>

namespace platform::x11test {
namespace {

class PlacementTest : public X11DriverTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        X11DriverTest::SetUp();
        if (GetParam()) {
            std::string error;
            m_wm = startWindowManager(*m_xvfb, &error);
            ASSERT_TRUE(m_wm.running()) << error;
        }
    }
    void TearDown() override {
        if (m_wm.running())
            m_wm.stop();
        X11DriverTest::TearDown();
    }

    // Pumps until the window is viewable where the test wants it; what it is at the end.
    WindowGeometry waitUntil(unsigned long window,
                             const std::function<bool(const WindowGeometry&)>& done,
                             int timeoutMs = 10000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        WindowGeometry g;
        for (;;) {
            drain();
            g = windowGeometry(*m_xvfb, window);
            if (done(g) || std::chrono::steady_clock::now() >= deadline)
                return g;
            m_driver->wait(20);
        }
    }
    // Every event the driver has, Configure events kept for the test and taken as the
    // window system takes them: the window is where the host says it is.
    void drain() {
        m_driver->pump();
        Event e;
        while (m_driver->nextEvent(e))
            if (e.type == EventType::Configure) {
                m_configures.push_back(e);
                m_driver->setSurfaceRect(e.surface, e.rect);
            }
    }

    // Until the window manager has done what it was asked before now, and the driver has
    // seen the outcome; twice, for what the window system asked again in the meantime.
    void settle(unsigned long window) {
        for (int i = 0; i < 2; ++i) {
            m_driver->roundTrip();
            drain();
            EXPECT_TRUE(m_peer->windowManagerRoundTrip());
            m_driver->roundTrip();
            drain();
        }
    }

    ChildProcess m_wm;
    std::vector<Event> m_configures;
};

WindowGeometry at(const RECT& r) {
    return WindowGeometry{
        true, true, int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

std::string describe(const RECT& r) {
    return describe(at(r));
}

TEST_P(PlacementTest, ADialogLaidOutAfterItsCreationIsMappedAtItsLaidOutPlaceAndSize) {
    REQUIRE_TOOLS("xwininfo", "xprop");
    SurfaceId frame = showFrame("owner", RECT{40, 30, 940, 730});
    ASSERT_NE(viewable("owner"), 0u);
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // As a message box is made: a window of nothing in the corner, then its real size.
        SurfaceDesc desc;
        desc.kind = SurfaceKind::Dialog;
        desc.owner = frame;
        desc.rect = RECT{0, 0, 1, 1};
        desc.title = "box";
        SurfaceId box = m_driver->createSurface(desc);
        const RECT laidOut{300 + round, 250 + round, 300 + round + 354, 250 + round + 131};
        m_driver->setSurfaceRect(box, laidOut);
        m_configures.clear();
        m_driver->showSurface(box, true);
        m_driver->raiseSurface(box);
        const unsigned long window = m_driver->nativeWindow(box);
        WindowGeometry g = waitUntil(window, [](const WindowGeometry& g) { return g.viewable; });
        EXPECT_EQ(describe(g), describe(laidOut));
        settle(window);
        EXPECT_EQ(describe(windowGeometry(*m_xvfb, window)), describe(laidOut));
        // What the window manager was told before it managed the window.
        std::string hints =
            m_xvfb->run({"xprop", "-id", std::to_string(window), "WM_NORMAL_HINTS"}).output;
        EXPECT_NE(hints.find("user specified location: " + std::to_string(laidOut.left) + ", " +
                             std::to_string(laidOut.top)),
                  std::string::npos)
            << hints;
        EXPECT_NE(hints.find("user specified size: 354 by 131"), std::string::npos) << hints;
        char owner[48];
        std::snprintf(owner, sizeof owner, "window id # 0x%lx", m_driver->nativeWindow(frame));
        EXPECT_NE(m_xvfb->run({"xprop", "-id", std::to_string(window), "WM_TRANSIENT_FOR"})
                      .output.find(owner),
                  std::string::npos);
        for (const Event& e : m_configures)
            EXPECT_EQ(describe(e.rect), describe(laidOut)) << "reported to the core";
        m_driver->destroySurface(box);
    }
}

TEST_P(PlacementTest, AMoveOfOursIsNotUndoneByWhereTheWindowWasBeforeIt) {
    REQUIRE_TOOLS("xwininfo");
    SurfaceId frame = showFrame("owner", RECT{40, 30, 940, 730});
    ASSERT_NE(viewable("owner"), 0u);
    SurfaceDesc desc;
    desc.kind = SurfaceKind::Dialog;
    desc.owner = frame;
    desc.rect = RECT{200, 200, 500, 400};
    desc.title = "box";
    SurfaceId box = m_driver->createSurface(desc);
    m_driver->showSurface(box, true);
    const unsigned long window = m_driver->nativeWindow(box);
    ASSERT_TRUE(waitUntil(window, [](const WindowGeometry& g) { return g.viewable; }).viewable);
    RECT previous = desc.rect;
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const RECT next = round % 2 ? RECT{200, 200, 500, 400} : RECT{260, 240, 700, 600};
        m_configures.clear();
        m_driver->setSurfaceRect(box, next);
        WindowGeometry g =
            waitUntil(window, [&](const WindowGeometry& g) { return g == at(next); });
        EXPECT_EQ(describe(g), describe(next));
        settle(window);
        EXPECT_EQ(describe(windowGeometry(*m_xvfb, window)), describe(next));
        for (const Event& e : m_configures)
            EXPECT_NE(describe(e.rect), describe(previous))
                << "the place before the move came back";
        previous = next;
    }
}

INSTANTIATE_TEST_SUITE_P(WindowManager, PlacementTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Openbox" : "NoWindowManager";
                         });

}  // namespace
}  // namespace platform::x11test
